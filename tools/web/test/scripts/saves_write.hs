# The browser tests' first half of a save kept across a reload: a fresh save, the welcome
# panel passed and coins written. saves_kept.hs, run after the page is reloaded, finds them.
scene MainMenu
expect shown WelcomePanel
expect key MoneySave 0
tap WelcomeContinueButton
expect key welcome 1
set key MoneySave 4321
expect key MoneySave 4321
