// The caption of the tray program's error boxes: its title and " - Error".
#pragma once
#include "common/text_format.h"
#include "framework/framework.h"
#include "scheduler/core/texts.h"

struct ErrorCaption {
  char text[sizeof texts::kErrorCaptionFormat + 256];
};

inline ErrorCaption FormatErrorCaption() {
  ErrorCaption caption;
  FormatText(caption.text, sizeof caption.text, texts::kErrorCaptionFormat, {Arg(AfxGetAppName())});
  return caption;
}
