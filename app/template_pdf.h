// The template's PDF writer, with cairo: built into the native program alone, which registers it
// with SetTemplatePdfWriter (app/template_drawing.h).
#pragma once

#include <string>

#include "app/template_drawing.h"

std::string WriteTemplatePdf(const TemplateDrawing& drawing, const PaperSize& paper, const std::string& path,
                             int* pages);
