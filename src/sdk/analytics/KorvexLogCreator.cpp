/*
 * Builds filled-in interstitial and rewarded events, so callers supply the placement and item
 * while level and mode come from the kernel's retriever. The overloads taking a ParameterValue
 * turn it into text and hand over to the string ones. Nothing is sent here; the caller gets the
 * event by value.
 */
#include "sdk/analytics/KorvexLogCreator.h"

#include "sdk/kernel/Kernel.h"

KorvexLogShowInterstitial KorvexLogCreator::CreateDefaultLogInterstitial(const std::string& placement) {
    auto& retriever = Kernel::ParameterValueRetriever();
    KorvexLogShowInterstitial log;
    log.placement = placement;
    // Read at creation, so the event keeps this level and mode even if play moves on before it is
    // posted.
    log.level = retriever.Level();
    log.mode = retriever.Mode();
    return log;
}

KorvexLogShowInterstitial KorvexLogCreator::CreateDefaultLogInterstitial(ParameterValue placement) {
    return CreateDefaultLogInterstitial(std::string(ToString(placement)));
}

KorvexLogVideoRewarded KorvexLogCreator::CreateDefaultLogRewarded(const std::string& placement,
                                                                  const std::string& itemType,
                                                                  const std::string& itemId,
                                                                  const LogParameters& extra) {
    auto& retriever = Kernel::ParameterValueRetriever();
    KorvexLogVideoRewarded log;
    log.placement = placement;
    log.level = retriever.Level();
    log.mode = retriever.Mode();
    log.item_type = itemType;
    log.item_id = itemId;
    // The extras are converted one by one, in order, to the typed pipeline's parameter type. With
    // none, SetExtraParameter is not called at all.
    if (!extra.empty()) {
        Korvex::LogParameters copies;
        for (const auto& p : extra) copies.emplace_back(p);
        log.SetExtraParameter(std::move(copies));
    }
    return log;
}

KorvexLogVideoRewarded KorvexLogCreator::CreateDefaultLogRewarded(ParameterValue placement,
                                                                  const std::string& itemType,
                                                                  const std::string& itemId) {
    return CreateDefaultLogRewarded(std::string(ToString(placement)), itemType, itemId);
}
