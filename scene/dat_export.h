// DAT-Export: the modern mesh of the model's profile, the kind of the last Spin command, the
// XForm transform and the export settings, in a format of today's tools. It asks for the file
// name first (its extension picks the format, or the numbered list is offered), then shows the
// settings form, writes, and reports in the manner of DAT-Generate. It needs a profile, not a
// spun solid, and the classic capacities do not bind it.
#pragma once

void DatExport();
