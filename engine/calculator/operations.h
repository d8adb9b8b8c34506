// The whole calculation engine in one include, for callers that use many of its areas. Each area
// has its own header; an engine source includes only the areas it uses.
#pragma once

#include "astronomy.h"
#include "calc_state.h"
#include "calendar.h"
#include "date_entry.h"
#include "form.h"
#include "input_codes.h"
#include "memory_slots.h"
#include "relative.h"
#include "result_lines.h"
#include "sexagenary.h"
#include "solar_term_moments.h"
#include "solar_terms.h"
#include "stars.h"
#include "window_events.h"
