// Joystick 1 on SDL: the subsystem starts with the window, before its first
// frame, and a device is opened when its arrival is taken from the event
// pump, so that neither happens inside a frame's joyGetPosEx.
#pragma once

#include <SDL.h>

// Starts SDL's joysticks, once; a failure leaves joystick 1 unplugged.
void LinuxStartJoysticks();
// Closes joystick 1 and stops what LinuxStartJoysticks started.
void LinuxStopJoysticks();
// A device arrived: it becomes joystick 1 if none is open.
void LinuxJoystickAdded();
// A device left: joystick 1 goes if it was the one, and the next one left
// takes its place.
void LinuxJoystickRemoved(SDL_JoystickID id);
