#include "progress/store/ItemValue.h"

#include "progress/store/RecordJson.h"

// The stored fields, in the order of their keys in the file.
RECORD_JSON_FIELDS(ItemValue, id, number)
