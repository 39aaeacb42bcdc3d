// DAT-Export's settings and their start-up values.
#include "model/export_settings.h"

ExportSettingValues ExportSettings;

void ResetExportSettings() { ExportSettings = ExportSettingValues{}; }
