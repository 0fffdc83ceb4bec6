#pragma once
// What a window that prints needs of the report engine: the report control it launches reports
// through and the formula and selection texts it hands over.
#include "reports/engine/Formula.h"
#include "reports/engine/ReportControl.h"
