/*
 * Answers review requests and launches on the spot: both return an operation already marked done,
 * count themselves and record an Analytics event. A successful request yields the info whose id
 * the launch then reports.
 */
#include "engine/platform/review_service.h"

#include "engine/platform/analytics.h"

namespace engine {

ReviewService& ReviewService::Instance() {
    static ReviewService service;
    return service;
}

std::shared_ptr<ReviewOperation> ReviewService::RequestReviewFlow(
    std::shared_ptr<ReviewInfo>& info) {
    ++requests_;
    auto op = std::make_shared<ReviewOperation>();
    op->done = true;
    if (failRequests_) {
        op->error = "review service unavailable";
        // Drops info left from an earlier success, so a failed request leaves the caller nothing
        // to launch.
        info.reset();
    } else {
        // The id is the request count, failures included: after one failed request, the next
        // success gets id 2.
        info = std::make_shared<ReviewInfo>(ReviewInfo{requests_});
    }
    Analytics::Instance().Event("review_requested", {{"ok", op->error.empty()}});
    return op;
}

std::shared_ptr<ReviewOperation> ReviewService::LaunchReviewFlow(const ReviewInfo& info) {
    ++launches_;
    auto op = std::make_shared<ReviewOperation>();
    op->done = true;
    Analytics::Instance().Event("review_launched", {{"request", info.id}});
    return op;
}

void ReviewService::Reset() {
    requests_ = launches_ = 0;
    failRequests_ = false;
}

}  // namespace engine
