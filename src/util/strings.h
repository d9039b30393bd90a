#pragma once
// The text operations shared by every subsystem: blanks and alignment, case,
// characters and sets, comparison and search, numbers, display masks,
// settings lines and heap copies.
#include "util/case_tables.h"
#include "util/char_edit.h"
#include "util/display_mask.h"
#include "util/heap_text.h"
#include "util/number_text.h"
#include "util/setting_line.h"
#include "util/short_string.h"
#include "util/text_fit.h"
#include "util/text_search.h"
