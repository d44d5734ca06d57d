# The pause panel of a level, reached by its names: opened from the HUD's pause control, the
# look speed on it, game time standing, the leave confirmation and its way back, resume, and a confirmed leave that
# pays nothing and keeps the level to play.

scene MainMenu
tap WelcomeContinueButton
set key MoneySave 40
tap PlayButton
tap GunSlot1
tap DustButton
tap DustLevel1
wait 1.5
expect hidden PausePanel
expect text MissionTimerText "58"
tap PauseButton
expect shown PausePanel
expect shown SensitivitySlider
expect shown DisplayOptions
# Game time stands while paused: the mission countdown with it.
wait 3
expect text MissionTimerText "58"
tap QuitLevelButton
expect shown QuitConfirmPanel
expect hidden PausePanel
tap QuitCancelButton
expect shown PausePanel
tap ResumeButton
expect hidden PausePanel
wait 3
expect text MissionTimerText "55"
tap PauseButton
tap QuitLevelButton
tap QuitConfirmButton
expect shown PlayButton
expect key MoneySave 40
expect key levelReachedDust 1
