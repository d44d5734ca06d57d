# The browser figures' start: Dust level 30 open to a player who has passed the welcome.
# tools/web/bench/figures.mjs runs it, then taps through to that level in the play screen.
scene MainMenu
tap WelcomeContinueButton
set key levelReachedDust 30
expect key levelReachedDust 30
