// DAT-Export: the modern mesh of the current solid's profile and settings in a format of today's
// tools, asked for and reported in the manner of DAT-Generate.
#pragma once

void DatExport();
