# The README's pictures: run in a window by tools/screenshots.sh on a fresh save folder, each
# `screenshot` line writes docs/screenshots/NAME.png (headless, the same run takes none).

# The main menu once the welcome panel is dismissed.
scene MainMenu
wait 1
tap WelcomeContinueButton
wait 1
expect hidden WelcomePanel
screenshot main_menu

# Dust level 1 with the starter pistol: turn towards the one zombie and shoot it.
tap PlayButton
tap GunSlot1
tap DustButton
tap DustLevel1
wait 1.5
drag TouchField -660 0 0.5
wait 6
tap HandgunFireButton
wait 0.4
tap HandgunFireButton
wait 0.4
screenshot dust_hud
tap HandgunFireButton
wait 0.4
tap HandgunFireButton
wait 0.4
tap HandgunFireButton
wait 0.4
tap HandgunFireButton
wait 0.4
tap HandgunFireButton
wait 0.4
tap HandgunFireButton
wait 0.4
tap HandgunFireButton
wait 0.4
tap HandgunFireButton
wait 0.4
tap HandgunFireButton
wait 0.4
tap HandgunFireButton
wait 2
expect shown WinPanel
wait 3
expect shown WinPanelPanel
screenshot win
tap HomeButton

# A player further on: coins to spend and 19 Dust levels open.
set key MoneySave 5000
set key levelReachedDust 19
scene MainMenu
tap PlayButton
wait 0.5
expect shown WeaponPanel
screenshot gun_shop

# A rifle bought and fitted with the 3x scope, then the Dust level panel.
tap GunSlot3
tap BuyButton
expect key agram 3
tap CloseCongratulationButton
tap GunSlot3
tap ThreeXButton
expect shown ThreeXSelected
screenshot attachment_panel
tap AttachmentNextButton
tap DustButton
wait 0.5
expect shown DustLevelPanel
expect interactable DustLevel19
screenshot level_panel

# Dust level 19: all five kinds come out of the market ahead of the player. First through the
# 3x scope while the first ones run in, then at the hip once more are near.
tap DustLevel19
wait 5.8
expect shown agram
tap AimButton
wait 0.6
expect shown ScopeOverlay
screenshot scope_3x
tap AimButton
wait 4.4
expect hidden ScopeOverlay
screenshot dust_zombies

# The touch layout editor, from the pause panel over the same fight.
tap PauseButton
tap ControlsLayoutButton
expect shown LayoutEditorPanel
screenshot layout_editor
tap LayoutDoneButton
tap ResumeButton

# Jungle and City in play (open once Dust level 10 has been played): each map's first level,
# looking up the way its zombies come.
set key unlockleveltenindust 1
scene MainMenu
tap PlayButton
tap GunSlot1
tap JungleButton
tap JungleLevel1
wait 4
screenshot jungle_play
scene MainMenu
tap PlayButton
tap GunSlot1
tap CityButton
tap CityLevel1
wait 4
screenshot city_play

# Each class of gun in hand at the start of Dust level 1: the pistol (at the hip, then aimed
# through its red dot), a sub-machine gun, the shotgun, a rifle with the 3x scope and the
# launcher with its rocket.
set key MoneySave 30000
set key pistel2 2
set key mp5 6
set key shotgun 8
set key m416 10
set key rocket 12
scene MainMenu
tap PlayButton
tap GunSlot2
tap DustButton
tap DustLevel1
wait 1.5
expect shown pistel2
screenshot gun_pistol
tap AimButton
wait 0.6
screenshot gun_pistol_aimed

scene MainMenu
tap PlayButton
tap GunSlot6
tap IronSightButton
tap AttachmentNextButton
tap DustButton
tap DustLevel1
wait 1.5
expect shown mp5
screenshot gun_smg

scene MainMenu
tap PlayButton
tap GunSlot8
tap DustButton
tap DustLevel1
wait 1.5
expect shown shotgun
screenshot gun_shotgun

scene MainMenu
tap PlayButton
tap GunSlot10
tap ThreeXButton
tap AttachmentNextButton
tap DustButton
tap DustLevel1
wait 1.5
expect shown m416
screenshot gun_rifle_scope

scene MainMenu
tap PlayButton
tap GunSlot12
tap DustButton
tap DustLevel1
wait 1.5
expect shown rocket
screenshot gun_launcher
