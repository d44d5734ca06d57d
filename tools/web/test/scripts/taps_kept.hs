# The browser tests' read-back of the finger taps from the welcome panel to Dust level 1: after
# a reload the save holds the welcome passed, so the panel stays away.
scene MainMenu
expect hidden WelcomePanel
expect key welcome 1
