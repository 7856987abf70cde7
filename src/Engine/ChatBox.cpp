/*
 * Runs the chat of a match: received messages and entered lines go into one ring of history, which
 * is drawn with the input line below it. UpdateChat drives the rest once per frame.
 */
#include "Engine/ChatBox.h"

#include <GL/glew.h>

#include <cstdio>

#include "Engine/Input.h"
#include "Graphics/Font.h"
#include "Network/Session.h"

namespace {

constexpr int kEnter = 13;
constexpr int kBackspace = 8;
constexpr float kLineSpacing = 20;

}  // namespace

void ChatBox::AddLine(const std::string& line) { AddToRing(history, historyCount, historyStart, line); }

std::vector<std::string> ChatBox::HistoryOldestFirst() const {
    return RingOldestFirst(history, historyCount, historyStart);
}

void ChatBox::AddReceivedLine(const std::string& text) {
    std::string printable;
    AppendTypedText(printable, text, 0, kMaxLineLength);
    AddLine("[Opponent] " + printable);
}

void ChatBox::ShowReceivedLines() {
    for (Bedrock::NetworkMessage* message : session.receivedMessages)
        if (auto* line = dynamic_cast<Bedrock::StringMessage*>(message)) AddReceivedLine(line->Text());
}

void ChatBox::Send() {
    sentLine = inputLine;
    AddLine("[You] " + inputLine);
    // The line is already in the own history, so it shows there even if no message can be made.
    if (auto* message = dynamic_cast<Bedrock::StringMessage*>(CreateMessage(Bedrock::StringMessage::kId)))
        message->SetText(inputLine);
    inputLine.clear();
}

void ChatBox::EditInput() {
    // Typed text is added before Enter is checked, so characters from the same frame are still
    // sent. Enter on an empty line just closes the input.
    AppendTypedText(inputLine, Input.typedText, console.consoleKey, kMaxLineLength);
    if (Input.KeyPressed(kEnter)) {
        if (!inputLine.empty()) Send();
        active = false;
    }
    if (Input.KeyPressed(kBackspace) && !inputLine.empty()) inputLine.pop_back();
}

void ChatBox::UpdateChat() {
    sentLine.clear();
    // Comes before the console check, so the peer's lines still appear while the console has the
    // keyboard.
    ShowReceivedLines();
    if (console.TakesTypingThisFrame()) return;
    if (active) {
        EditInput();
        return;
    }
    if (Input.KeyPressed(kEnter)) {
        std::puts("Enabling chat");
        std::fflush(stdout);
        inputLine.clear();
        active = true;
    }
}

void ChatBox::DrawChat() const {
    BeginText();
    glColor4f(1, 1, 1, 1);
    float lineY = y;
    for (const std::string& line : HistoryOldestFirst()) {
        Print(x, lineY, "%s", line.c_str());
        // The oldest line stands at y and each newer one 20 lower.
        lineY -= kLineSpacing;
    }
    if (active) Print(x, lineY, "> %s", inputLine.c_str());
}
