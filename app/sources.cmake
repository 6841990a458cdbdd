list(APPEND TEVRA_SOURCES
  app/AppContext.h app/AppContext.cpp
  app/Async.h app/Async.cpp
  app/AppRuntime.h app/AppRuntime.cpp
  app/Clock.h app/Clock.cpp
  app/Navigation.h app/Navigation.cpp
  app/Animations.h app/Animations.cpp
  app/RootNavigator.h app/RootNavigator.cpp
)
list(APPEND TEVRA_QML_FILES
  app/Main.qml
  app/RootPage.qml
)
