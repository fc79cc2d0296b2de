/*
 * Writes a log line for each in-house ad event that AdInhouseController raises. OnStart subscribes
 * one handler per event and keeps the returned handle; OnDestroy gives each handle back to the
 * event it came from.
 */
#include "ads/inhouse/PliqAdsEventController.h"

#include "ads/inhouse/AdInhouseController.h"
#include "backend/wire/JsonFields.h"
#include "engine/io/Log.h"

void PliqAdsEventController::OnStart() {
    using Data = backend::PliqAdsData;
    // The handlers capture nothing, so they do not depend on this component's own state.
    opened_ = AdInhouseController::OnAdOpenedEvent.Subscribe(
        [](const Data& d) { engine::Log::Info("Opened Ad: " + backend::wire::ToPlainJson(d)); });
    closed_ = AdInhouseController::OnAdCloseEvent.Subscribe(
        [](const Data& d) { engine::Log::Info("Close Ad: " + backend::wire::ToPlainJson(d)); });
    clicked_ = AdInhouseController::OnAdClickEvent.Subscribe(
        [](const Data& d) { engine::Log::Info("Click Ad: " + backend::wire::ToPlainJson(d)); });
    // A failed load comes without ad data, so only the exception's text can be logged. A failed
    // open does carry the data, and its line names the file.
    loadFailed_ = AdInhouseController::OnAdLoadFailEvent.Subscribe(
        [](const std::exception& e) { engine::Log::Warning(e.what()); });
    openFailed_ =
        AdInhouseController::OnAdOpenFailEvent.Subscribe([](const Data& d, const std::exception& e) {
            engine::Log::Error("Open Ad " + d.fileName + " fail: " + e.what());
        });
}

void PliqAdsEventController::OnDestroy() {
    AdInhouseController::OnAdOpenedEvent.Unsubscribe(opened_);
    AdInhouseController::OnAdCloseEvent.Unsubscribe(closed_);
    AdInhouseController::OnAdClickEvent.Unsubscribe(clicked_);
    AdInhouseController::OnAdLoadFailEvent.Unsubscribe(loadFailed_);
    AdInhouseController::OnAdOpenFailEvent.Unsubscribe(openFailed_);
}
