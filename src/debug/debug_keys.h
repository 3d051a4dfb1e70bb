// The debug keys: Tab + a letter in debug mode inspects and changes the running game (god mode,
// items, level warp, slow motion, the overhead map, object counts, screenshots).
#ifndef TARNVALE_DEBUG_DEBUG_KEYS_H
#define TARNVALE_DEBUG_DEBUG_KEYS_H

#include <cstdint>

constexpr int SCREENSHOTLIMIT = 1000;  // BSHOT000.BMP … BSHOT999.BMP

// Acts on the first listed letter key held (B C D E F G H I K L N O P Q S T V W X). Returns false
// when none is held, after H, after a border-colour change and after E; otherwise true (the
// caller then redraws the play border).
bool DebugKeys();
// Window with the numbers of static objects, doors and actors of the level; waits for a key.
void CountObjects();
// Saves the screen as the first free BSHOT000.BMP … BSHOT999.BMP (999 is overwritten when all
// exist) and tells so in a window; waits for a key.
void PictureGrabber();
// Draws the 64 x 64 overhead map twice (raw occupancy and classified tiles); waits for a key.
void BasicOverhead();
// Does nothing.
void ShapeTest();
// The name PictureGrabber writes next: "BSHOT" + three digits + ".BMP" (into `name`, 13 bytes).
void ScreenshotName(char name[13]);

#endif
