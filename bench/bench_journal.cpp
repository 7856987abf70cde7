// Cost of the match journal: a seeded 40-round match of action messages (moves, attacks,
// abilities, cards and ends of turn in the proportions of play) written record by record,
// each append made durable as the match makes it, then the whole journal read back.
// Prints the size per action and the time per append (median and 99th percentile).
//
//   bench_journal FOLDER   the journal is written into FOLDER (a folder on the disk the
//                          user folder lives on gives the figures a player sees)
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "Engine/Log.h"
#include "Journal.h"
#include "JournalFile.h"
#include "RuneMessages.h"

namespace {

constexpr int kRounds = 40;
constexpr int kTurnsPerRound = 8;
constexpr int kReads = 20;
constexpr unsigned kSeed = 20140305;

using Clock = std::chrono::steady_clock;

double Milliseconds(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

double Percentile(std::vector<double> values, double p) {
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[std::min(values.size() - 1, size_t(p * double(values.size())))];
}

// A pawn key: the team-2 bit, a class index, a position in the class list.
uint32_t Key(std::mt19937& random) {
    return (random() % 2 ? 0x80000000u : 0) | (random() % 9 + 1) << 16 | random() % 8;
}

// One turn's actions: often a move, mostly an attack, an ability or a card, then the end.
std::vector<std::unique_ptr<Bedrock::NetworkMessage>> Turn(std::mt19937& random) {
    std::vector<std::unique_ptr<Bedrock::NetworkMessage>> turn;
    if (random() % 10 < 7) {
        auto move = std::make_unique<RuneMoveMessage>();
        move->column = uint16_t(random() % 13);
        move->row = uint16_t(random() % 13);
        turn.push_back(std::move(move));
    }
    switch (random() % 10) {
        case 0: case 1: case 2: case 3: {
            auto attack = std::make_unique<RuneAttackMessage>();
            attack->targetKey = Key(random);
            turn.push_back(std::move(attack));
            break;
        }
        case 4: case 5: {
            auto bolt = std::make_unique<RunePlasmaBoltMessage>();
            for (size_t i = 0; i < 1 + random() % 3; ++i) bolt->targetKeys[i] = Key(random);
            turn.push_back(std::move(bolt));
            break;
        }
        case 6: {
            auto summon = std::make_unique<RuneSummonMessage>();
            summon->classIndex = uint16_t(3 + random() % 3);
            summon->column = uint8_t(random() % 13);
            summon->row = uint8_t(random() % 13);
            turn.push_back(std::move(summon));
            break;
        }
        case 7: {
            auto buff = std::make_unique<RuneBuffMessage>();
            buff->team = int32_t(1 + random() % 2);
            buff->buffType = int32_t(random() % 3);
            buff->playedAsCard = uint8_t(random() % 2);
            turn.push_back(std::move(buff));
            break;
        }
        case 8: {
            auto haste = std::make_unique<RuneHasteMessage>();
            haste->targetKey = Key(random);
            turn.push_back(std::move(haste));
            break;
        }
        default: break;
    }
    turn.push_back(std::make_unique<RuneEndTurnMessage>());
    return turn;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: bench_journal FOLDER\n");
        return 2;
    }
    Bedrock::ReadLogChannelSwitches("/nonexistent/DefaultEngine.ini");
    RegisterRuneMessages();
    const std::string folder = argv[1];
    std::filesystem::remove_all(folder);

    JournalHeader header;
    header.gameVersion = "bench";
    header.randomSeed = kSeed;
    MatchJournal journal;
    if (!journal.Begin(header, folder, 1)) return 1;
    journal.RecordDeck(1, std::vector<std::string>(30, "summon_warrior"));
    journal.RecordDeck(2, std::vector<std::string>(30, "crown_sword_and_shield"));
    RuneServerDeployFinalizeMessage finalize;
    journal.RecordOpening(finalize);
    journal.RecordOpening(RuneDeployedMessage());
    journal.RecordOpening(RuneCoinTossMessage());
    const uint64_t openingBytes = journal.BytesWritten();

    std::mt19937 random(kSeed);
    std::vector<double> appendTimes;
    for (int round = 0; round < kRounds; ++round) {
        for (int t = 0; t < kTurnsPerRound; ++t) {
            for (const auto& action : Turn(random)) {
                const Clock::time_point start = Clock::now();
                journal.RecordMessage(*action);
                appendTimes.push_back(Milliseconds(Clock::now() - start));
            }
        }
    }
    const uint64_t actionBytes = journal.BytesWritten() - openingBytes;
    journal.End(JournalResult{1, 0});
    const std::string path = journal.Path();
    if (!journal.Path().empty() && std::filesystem::file_size(path) != journal.BytesWritten()) return 1;

    std::vector<double> readTimes;
    size_t actionsRead = 0;
    for (int i = 0; i < kReads; ++i) {
        const Clock::time_point start = Clock::now();
        const JournalReading reading = ReadJournalFile(path);
        readTimes.push_back(Milliseconds(Clock::now() - start));
        if (reading.end != JournalEnd::Finished) return 1;
        actionsRead = reading.journal.actions.size();
    }
    if (actionsRead != appendTimes.size()) return 1;

    std::printf("journal %zu actions of a %d-round match: %.1f bytes per action, %.1f KB in all\n",
                appendTimes.size(), kRounds, double(actionBytes) / double(appendTimes.size()),
                double(std::filesystem::file_size(path)) / 1024);
    std::printf("journal append (write and fdatasync) per record: median %.3f ms, p99 %.3f ms\n",
                Percentile(appendTimes, 0.5), Percentile(appendTimes, 0.99));
    std::printf("journal read of the whole file: median %.3f ms\n", Percentile(readTimes, 0.5));
    std::filesystem::remove_all(folder);
    return 0;
}
