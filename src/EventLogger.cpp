/*
 * Counts named events for two teams in memory and writes them as CSV text. The match calls go
 * through a holder pointer: StartSession fills it, RecordEvent counts through it, and EndSession
 * saves, deletes and clears it. A null holder means no logging, so recording and ending then do
 * nothing. The savedAsIs flag links Record and Save, so that ending a match does not write an
 * unchanged session again.
 */
#include "EventLogger.h"

#include <cassert>
#include <cstdio>

#include "Engine/Config.h"
#include "Engine/Log.h"
#include "GameObjects/GameObjectManager.h"
#include "MatchRoles.h"

namespace {

SessionClock& Clock() {
    static SessionClock clock;
    return clock;
}

std::tm LocalTimeNow() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return local;
}

bool WriteWholeFile(const std::string& path, const std::string& text) {
    FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) return false;
    // fwrite may only fill a buffer, so the flush and the close must succeed too before the file
    // counts as written.
    const bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size() && std::fflush(file) == 0;
    const bool closed = std::fclose(file) == 0;
    return written && closed;
}

// Uses find because operator[] would add a zero entry and cannot be used on a const map.
int CountIn(const std::map<std::string, int32_t>& counts, const std::string& name) {
    auto it = counts.find(name);
    return it == counts.end() ? 0 : it->second;
}

}  // namespace

void SetSessionClock(SessionClock clock) { Clock() = std::move(clock); }

BEDROCK_DEFINE_CLASS(Session, Bedrock::Object)

Session::Session() {
    BEDROCK_SET_CLASS(Session);
    const std::tm t = Clock() ? Clock()() : LocalTimeNow();
    day = uint8_t(t.tm_mday);
    // tm_mon counts from 0 and tm_year from 1900: March 2014 arrives as 2 and 114 and is kept as 3
    // and 14.
    month = uint8_t(t.tm_mon + 1);
    year = uint8_t(t.tm_year - 100);
    hour = uint8_t(t.tm_hour);
    minute = uint8_t(t.tm_min);
}

void Session::Record(int teamNum, const std::string& name) {
    if (teamNum != 1 && teamNum != 2) {
        Log(LOG_ERROR, "Event \"%s\" of team %d is not counted: teams are 1 and 2.\r\n", name.c_str(), teamNum);
        // Stops a debug build; with NDEBUG set the event is just logged and dropped.
        assert(teamNum == 1 || teamNum == 2);
        return;
    }
    // One name set serves both teams, so an event only one side had still gets a row, with 0 for
    // the other.
    eventNames.insert(name);
    ++(teamNum == 1 ? team1Counts : team2Counts)[name];
    savedAsIs = false;
}

int Session::Count(int teamNum, const std::string& name) const {
    if (teamNum == 1) return CountIn(team1Counts, name);
    if (teamNum == 2) return CountIn(team2Counts, name);
    return 0;
}

// The name is exact to the minute, so sessions created in the same minute with the same prefix
// share one file.
std::string Session::FileName(const std::string& prefix) const {
    char text[32];
    std::snprintf(text, sizeof text, "_%02d%02d%02d_%02d%02d.csv", day, month, year, hour, minute);
    return prefix + text;
}

std::string Session::Contents() const {
    char line[64];
    // Unlike the file name, these numbers are not padded: 5 March 2014 at 9:07 gives
    // ",5/3/14,9:7".
    std::snprintf(line, sizeof line, ",%d/%d/%d,%d:%d\r\n", day, month, year, hour, minute);
    std::string text = line;
    text += ",Player 1,Player 2\r\n";
    // The set is sorted, so rows come in name order, not in the order of the events.
    for (const std::string& name : eventNames) {
        std::snprintf(line, sizeof line, ",%d,%d\r\n", Count(1, name), Count(2, name));
        text += name + line;
    }
    return text;
}

// The whole text goes to a temporary file that replaces the real one only once written,
// so a full disk never leaves an empty file in place of an earlier one.
bool Session::Save(const std::string& prefix) {
    const std::string path = UserPath(FileName(prefix));
    const std::string temporary = path + ".part";
    // The rename runs only after a complete write. Both paths lie in the same folder, so it
    // replaces an earlier file in one step.
    if (!WriteWholeFile(temporary, Contents()) || std::rename(temporary.c_str(), path.c_str()) != 0) {
        std::remove(temporary.c_str());
        Log(LOG_WARNING, "Unable to save file %s!\r\n", path.c_str());
        return false;
    }
    savedAsIs = true;
    return true;
}

void StartSession(Session*& holder) {
    if (holder != nullptr) {
        Log(LOG_WARNING, "Event logging session already in progress!\r\n");
        return;
    }
    Bedrock::Object* object = GameObjectManager::Create("LoggingSession");
    Session* session = Bedrock::Cast<Session>(object);
    if (session == nullptr) {
        Log(LOG_ERROR, "LoggingSession did not make an event logging session.\r\n");
        // An object of another class is of no use here and is deleted, and the holder stays null.
        GameObjectManager::Delete(object);
        return;
    }
    holder = session;
    Log(LOG_STANDARD, "Event logging session started at %d/%d/%d, %d:%d.\r\n", session->day, session->month,
        session->year, session->hour, session->minute);
}

void RecordEvent(Session* holder, int team, const std::string& name) {
    if (holder != nullptr) holder->Record(team, name);
}

bool SaveSession(Session* holder) {
    if (holder == nullptr) return true;
    Log(LOG_STANDARD, "Saving current log session.\r\n");
    return holder->Save("CGLog");
}

// The session is deleted and the holder cleared whether or not the save succeeded.
void EndSession(Session*& holder) {
    if (holder == nullptr) return;
    if (!holder->savedAsIs) SaveSession(holder);
    GameObjectManager::Delete(holder);
    holder = nullptr;
}

void StartMatchLogging(Session*& holder) {
    if (!ReadBool(GameIniPath(), "logging", "logData", true)) return;
    if (NetworkRole == ROLE_CLIENT) return;
    StartSession(holder);
}

// Needs no look at the logData setting: when logging was off the holder is null and EndSession
// returns at once.
void EndMatchLogging(Session*& holder) {
    if (NetworkRole != ROLE_CLIENT) EndSession(holder);
}
