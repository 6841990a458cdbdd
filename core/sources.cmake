# The floor: nothing here includes another project folder.
list(APPEND TEVRA_SOURCES
  core/Async.h core/Async.cpp
  core/Clock.h core/Clock.cpp
  core/ErrorValue.h core/ErrorValue.cpp
  core/FileDialogs.h core/FileDialogs.cpp
  core/SettingHolders.h core/SettingHolders.cpp
  core/SettingsStore.h core/SettingsStore.cpp
  core/StackTrace.h core/StackTrace.cpp
)
