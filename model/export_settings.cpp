// DAT-Export's settings and their start-up values.
#include "model/export_settings.h"

#include "model/model.h"

ExportSettingValues ExportSettings;

int ExportSegments() { return ExportSettings.segments > 0 ? ExportSettings.segments : SegmentsPerRev; }

void ResetExportSettings() { ExportSettings = ExportSettingValues{}; }
