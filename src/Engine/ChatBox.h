#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "Engine/Console.h"
#include "Network/EngineMessages.h"

// The chat panel of a match: ten lines of history and an input line opened with Enter.
// An entered line goes to the peer as a StringMessage; lines the peer sends show as
// "[Opponent] " and their text. While the console takes the keyboard the chat ignores it.
class ChatBox {
public:
    // The longest line a StringMessage carries whole (its data ends with a zero byte).
    static constexpr size_t kMaxLineLength = Bedrock::VariableData::kCapacity - 1;

    // Once per frame from the match's update.
    void UpdateChat();
    // From the match's Draw: the history, and the input line while it is open.
    void DrawChat() const;

    // A line the peer sent, shown as "[Opponent] " and its printable characters.
    void AddReceivedLine(const std::string& text);
    void AddLine(const std::string& line);
    std::vector<std::string> HistoryOldestFirst() const;

    float x = 0, y = 0;
    uint16_t historyStart = 0;
    uint16_t historyCount = 0;
    std::string history[kHistoryLines];
    std::string inputLine;
    std::string sentLine;  // the line entered in this frame
    bool active = false;

private:
    void ShowReceivedLines();
    void EditInput();
    void Send();
};
