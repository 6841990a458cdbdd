list(APPEND TEVRA_SOURCES
  app/settings/SettingsStore.h app/settings/SettingsStore.cpp
  app/settings/SettingHolders.h app/settings/SettingHolders.cpp
  app/settings/SettingsScreen.h app/settings/SettingsScreen.cpp
)
list(APPEND TEVRA_QML_FILES
  app/settings/SettingsPage.qml
)
