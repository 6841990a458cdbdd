list(APPEND TEVRA_SOURCES
  app/AppContext.h app/AppContext.cpp
  app/Async.h app/Async.cpp
  app/AppRuntime.h app/AppRuntime.cpp
  app/Clock.h app/Clock.cpp
  app/FileDialogs.h app/FileDialogs.cpp
  app/Navigation.h app/Navigation.cpp
  app/Animations.h app/Animations.cpp
  app/AnimationRuntime.h app/AnimationRuntime.cpp
  app/Appearance.h app/Appearance.cpp
  app/AppVersionInfo.h app/AppVersionInfo.cpp
  app/ErrorHandlers.h app/ErrorHandlers.cpp
  app/Icons.h app/Icons.cpp
  app/RootNavigator.h app/RootNavigator.cpp
  app/ScheduledNavigation.h app/ScheduledNavigation.cpp
  app/Startup.h app/Startup.cpp
  app/PlatformPlugins.h app/PlatformPlugins.cpp
  app/dialogs/AboutConsent.h app/dialogs/AboutConsent.cpp
)
list(APPEND TEVRA_QML_FILES
  app/Theme.qml
  app/Main.qml
  app/AnimationView.qml
  app/EntranceAnimation.qml
  app/TevraMark.qml
  app/MorvikMark.qml
  app/SparkleStar.qml
  app/TintedIcon.qml
  app/AppSwitch.qml
  app/AppButton.qml
  app/AppCheckBox.qml
  app/LogoLayout.qml
  app/LogoScreen.qml
  app/SplashScreen.qml
  app/NotFoundPage.qml
  app/ShellLayout.qml
  app/TopBar.qml
  app/SideNavBar.qml
  app/NavIconButton.qml
  app/BottomBar.qml
  app/VersionLabel.qml
  app/SheetHost.qml
  app/SheetPopup.qml
  app/dialogs/AboutSheet.qml
  app/dialogs/ConsentSheet.qml
)
set_source_files_properties(app/Theme.qml PROPERTIES QT_QML_SINGLETON_TYPE TRUE)
