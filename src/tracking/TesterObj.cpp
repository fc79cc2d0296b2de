/*
 * Switches its object off on enabling unless a controller exists with isTester already set.
 */
#include "tracking/TesterObj.h"

#include "engine/core/Object.h"
#include "tracking/PliqController.h"

void TesterObj::OnEnable() {
    PliqController* backend = PliqController::Instance();
    if (!backend || !backend->isTester) object().SetActive(false);
}
