// Resource numbers of the executable.
#pragma once

#define IDI_QUORLIN 107  // the application icon: one 32 x 32, 16-colour image
