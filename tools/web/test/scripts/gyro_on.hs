# The gyro test's first half: gyro aim switched on in the layout editor of the main menu's
# settings, which writes it to the settings file in the save folder (kept in IndexedDB).
scene MainMenu
tap WelcomeContinueButton
tap SettingsButton
tap ControlsLayoutButton
expect shown LayoutEditorPanel
expect text LayoutGyroButtonText "Gyro: Off"
tap LayoutGyroButton
expect text LayoutGyroButtonText "Gyro: On"
tap LayoutDoneButton
expect hidden LayoutEditorPanel
