#pragma once
// Starts the analytics and social SDKs once per process, from the first scene. On iPhone it
// would first ask for tracking permission; everywhere else both start at once, the social
// SDK's tracking flags following that permission (off). A second copy, when the first scene
// loads again, removes itself.
#include "game/base/base_behaviour.h"

class SdkHelper : public BaseBehaviour {
    ENGINE_COMPONENT(SdkHelper)
public:
    bool isATTAuthorized = false;
    static inline bool _isInitAnalytics = false;

    void Start() override;

    void OnTrackingNotDetermined();
    void OnTrackingRestricted();
    void OnTrackingDenied();
    void OnTrackingAuthorized();

    static void InitAnalytics();
    void InitSocial();
    void InitCallback();
    void OnHideGame(bool isGameShown);
};
