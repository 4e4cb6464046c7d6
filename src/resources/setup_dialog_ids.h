/* The setup dialog's resource and control numbers, shared by the resource script (read by
   windres's preprocessor, hence plain C) and the Windows dialog procedure. */
#pragma once

#define SETUP_DIALOG 101
#define SETUP_LOGO_BITMAP 2001
#define SETUP_RUN 1001
#define SETUP_EXIT 1002
#define SETUP_FULLSCREEN 1003
#define SETUP_LOOP 1004
#define SETUP_MODE_LIST 1005
#define SETUP_SHAPE_LIST 1006
#define SETUP_ANTI_ALIAS 102
