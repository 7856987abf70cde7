// Play-test counters of one match (what each side summoned, attacked, lost, who started
// and who won), saved as a small CSV file in the user folder when the match ends.
#pragma once
#include <cstdint>
#include <ctime>
#include <functional>
#include <map>
#include <set>
#include <string>

#include "GameObjects/Object.h"

class Session : public Bedrock::Object {
public:
    BEDROCK_DECLARE_CLASS()
    // Takes the local time of the session clock (see SetSessionClock).
    Session();

    // Counts one event of team 1 or 2.
    void Record(int teamNum, const std::string& name);
    // Writes (replacing) prefix_DDMMYY_HHMM.csv in the user folder; false, with a warning,
    // when it cannot be written whole, and then an earlier file of that name stays as it was.
    bool Save(const std::string& prefix);

    // "CGLog_050314_0907.csv" for the prefix "CGLog" on 5 March 2014 at 9:07.
    std::string FileName(const std::string& prefix) const;
    // The bytes Save writes.
    std::string Contents() const;
    int Count(int teamNum, const std::string& name) const;

    uint8_t day = 1;
    uint8_t month = 1;
    uint8_t year = 0;  // years since 2000
    uint8_t hour = 0;
    uint8_t minute = 0;
    std::set<std::string> eventNames;
    std::map<std::string, int32_t> team1Counts;
    std::map<std::string, int32_t> team2Counts;
    // Saved, and nothing counted since.
    bool savedAsIs = false;
};

// Where sessions take their creation time: by default the local time now. Tests pass a
// fixed time; an empty function restores the default.
using SessionClock = std::function<std::tm()>;
void SetSessionClock(SessionClock clock);

// holder is the match's session pointer.
// Makes a session through the factory ("LoggingSession") unless one is already running.
void StartSession(Session*& holder);
// Counts one event when a session is running; does nothing otherwise.
void RecordEvent(Session* holder, int team, const std::string& name);
// Saves the running session as "CGLog_..." and keeps it running; true when it was saved
// or there is none.
bool SaveSession(Session* holder);
// Saves the running session unless it was saved as it is, deletes it and clears the holder.
void EndSession(Session*& holder);

// The match's calls. Opening: a session when "logData" of section "logging" in
// DefaultGame.ini reads true (missing counts as true) and this machine is not the client
// of a network game.
void StartMatchLogging(Session*& holder);
// Leaving the match: the client never keeps a log; anyone else saves and ends it.
void EndMatchLogging(Session*& holder);
