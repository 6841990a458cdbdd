# Start-up and wiring.
list(APPEND TEVRA_SOURCES
  app/AppRuntime.h app/AppRuntime.cpp
  app/ErrorHandlers.h app/ErrorHandlers.cpp
  app/Program.h app/Program.cpp
  app/Startup.h app/Startup.cpp
)
