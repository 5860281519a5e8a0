#pragma once

#include "wizard/UploaderHandOff.h"

#include <string>
#include <vector>

// Stands in for the application's uploader while it lives, recording what
// the wizard asked of it.
class RecordingHandOff : public UploaderHandOff {
public:
    RecordingHandOff() { Use(this); }
    ~RecordingHandOff() override { Use(nullptr); }

    void HideDropWindow() override { calls.push_back("HideDropWindow"); }
    void StartUploader() override { calls.push_back("StartUploader"); }

    std::vector<std::string> calls;
};
