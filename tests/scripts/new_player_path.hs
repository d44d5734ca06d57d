# A new player's path through the main menu and two Dust levels, both played through the
# on-screen controls: the welcome panel, level 1 won with the starter pistol, a gun bought,
# a sight chosen, level 2 won with it and left for level 3 with the next-level button, and the
# raised progress on the level panel.

scene MainMenu
# A fresh save: the welcome panel, no coins, rank 1 for a new player, empty career.
expect shown WelcomePanel
expect text MoneyText "0"
expect text LevelText "1"
expect text TotalScoreText "0"
expect text TotalKillsText "0"
tap WelcomeContinueButton
expect hidden WelcomePanel
expect key welcome 1
expect key SensitivityValue 2

# The starter pistol goes straight to the map choice; Jungle and City are still closed.
tap PlayButton
expect shown WeaponPanel
expect shown BuyFakeImage3
expect text GunPrice3 "500"
tap GunSlot1
expect hidden WeaponPanel
expect shown LevelPanel
expect locked JungleButton
expect shown JungleLock
expect locked CityButton
expect shown CityLock
tap DustButton
expect shown DustLevelPanel
expect interactable DustLevel1
expect locked DustLevel2
tap DustLevel1

# Dust level 1: one zombie comes out of the market 7 s in, some 22 degrees to the left of
# where the player faces. Turn towards it once the look sensitivity has been applied, then
# tap the pistol's fire button while it runs in.
expect shown pistel1
expect text KillsText "0"
wait 1.5
drag TouchField -660 0 0.5
wait 6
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
wait 0.4
tap HandgunFireButton
wait 0.4
tap HandgunFireButton
wait 2
expect text KillsText "1"
expect shown WinPanel
expect text EnemyKilledText "1"
wait 3
expect shown WinPanelPanel
expect text RewardText "4"
tap HomeButton

# Back in the menu: the level is banked (coins, career totals) and the progress raised.
expect hidden WelcomePanel
expect key MoneySave 4
expect key levelReachedDust 2
expect key kills 1
expect text MoneyText "4"
expect text TotalKillsText "1"
expect text TotalScoreText "70"

# Four coins buy nothing yet: the shop says so and changes nothing.
tap PlayButton
tap GunSlot3
expect shown BuyPanel
expect text GunCostText "500"
tap BuyButton
expect shown NotEnoughMoneyPanel
expect key agram 0
expect text MoneyText "4"
tap CloseNotEnoughButton
expect hidden NotEnoughMoneyPanel
expect shown BuyPanel
tap CloseBuyButton
expect hidden BuyPanel

# More coins, as further levels would bring them (each level pays only a little), then a
# fresh load of the menu reads the balance from the save.
set key MoneySave 504
scene MainMenu
expect text MoneyText "504"
tap PlayButton
tap GunSlot3
expect shown BuyPanel
tap BuyButton
expect shown CongratulationPanel
expect hidden BuyPanel
expect hidden BuyFakeImage3
expect key agram 3
expect key MoneySave 4
expect text MoneyText "4"
tap CloseCongratulationButton
expect hidden CongratulationPanel

# The owned rifle leads to the attachment panel, which starts from the iron sight.
tap GunSlot3
expect shown AttachmentPanel
expect shown IronSightSelected
expect hidden RedDotSelected
tap RedDotButton
expect shown RedDotSelected
expect hidden IronSightSelected
tap AttachmentNextButton
expect hidden AttachmentPanel
expect hidden WeaponPanel
expect shown LevelPanel
tap DustButton
expect interactable DustLevel2
expect locked DustLevel3
tap DustLevel2

# Dust level 2 with the rifle and its red dot: two zombies from the ruins, 7 s apart, at the
# same bearing as before. Hold fire in bursts; the rifle reloads by itself when dry.
wait 1.5
expect shown agram
expect shown agramRedDot
expect hidden agramIronSight
drag TouchField -660 0 0.5
wait 6
hold FireButton 2
wait 4
hold FireButton 2
wait 4
hold FireButton 2
wait 4
hold FireButton 2
wait 4
hold FireButton 2
wait 2
expect text KillsText "2"
expect shown WinPanel
# The progress is saved with the win, before any button.
expect key levelReachedDust 3
wait 3
tap NextLevelButton

# On to Dust level 3; quitting here keeps level 3 open for the next start.
expect hidden WinPanel
expect text KillsText "0"
expect shown agram
expect key levelReachedDust 3

# The raised progress shows on the Dust level panel of a fresh menu.
scene MainMenu
tap PlayButton
tap GunSlot1
tap DustButton
expect interactable DustLevel1
expect interactable DustLevel2
expect interactable DustLevel3
expect locked DustLevel4
