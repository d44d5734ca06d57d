# The second half: after a reload the welcome panel stays away and the coins are there.
scene MainMenu
expect hidden WelcomePanel
expect key welcome 1
expect key MoneySave 4321
expect text MoneyText "4321"
