/*
 * A log writer that keeps each line and its channel at matching indexes, so tests can check what
 * was logged.
 */
#pragma once
#include <string>
#include <vector>

#include "Engine/Log.h"

// Captures everything logged while it is alive, with every channel switched on.
class LogCapture : public Bedrock::LogWriter {
public:
    // Reading the switches also releases held lines; a file that does not exist leaves every
    // channel on.
    LogCapture() {
        Bedrock::ResetLogForTests();
        Bedrock::ReadLogChannelSwitches("/nonexistent/DefaultEngine.ini");
        Bedrock::AttachLogWriter(this);
    }
    // The log was given this object's address, so it is reset first.
    ~LogCapture() override { Bedrock::ResetLogForTests(); }
    void Write(unsigned channel, const char* text) override {
        channels.push_back(channel);
        lines.push_back(text);
    }
    void Clear() {
        channels.clear();
        lines.clear();
    }
    std::string All() const {
        std::string all;
        for (const std::string& l : lines) all += l;
        return all;
    }
    std::vector<unsigned> channels;
    std::vector<std::string> lines;
};
