#include "result_export.h"
