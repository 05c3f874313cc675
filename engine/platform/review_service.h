#pragma once
// The in-app review service: ask for a review flow, then launch it. Whether a rating dialog is
// shown is the service's decision. This build's service is local: each request and launch is
// recorded in the analytics log, nothing is shown, and every operation completes at once.
#include <memory>
#include <string>

namespace engine {

// The state of one request or launch; the caller polls it.
struct ReviewOperation {
    bool done = false;
    std::string error;  // empty when it succeeded
};

// What a successful request hands back; launching needs it.
struct ReviewInfo {
    int id = 0;
};

class ReviewService {
public:
    static ReviewService& Instance();

    // The request completes with `info` set when it succeeded.
    std::shared_ptr<ReviewOperation> RequestReviewFlow(std::shared_ptr<ReviewInfo>& info);
    std::shared_ptr<ReviewOperation> LaunchReviewFlow(const ReviewInfo& info);

    int requests() const { return requests_; }
    int launches() const { return launches_; }
    // A service that fails its requests (tests).
    void SetFailRequests(bool fail) { failRequests_ = fail; }
    void Reset();

private:
    int requests_ = 0;
    int launches_ = 0;
    bool failRequests_ = false;
};

}  // namespace engine
