// The start-up device display drawn over the sign-on screen.
#ifndef TARNVALE_MENU_INTRO_SCREEN_H
#define TARNVALE_MENU_INTRO_SCREEN_H

// Draws the three columns of level bars and marks the detected mouse, joystick and sound devices.
void IntroScreen();

#endif
