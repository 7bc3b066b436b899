// The voice record is a plain value; this file gives the spoken library its first source.
#include "spoken/ZQVRecordingVoiceModel.h"
