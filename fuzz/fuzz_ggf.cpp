// Feeds any text to the GGF game and board readers and to the logbook and IOS readers.
// Every record read must hold valid boards, and its GGF text must settle: reading and
// writing the written text again gives the same text. What the board shows on std::clog
// for moves on occupied squares stays small whatever the text holds.
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

#include "FuzzSupport.h"
#include "OsObjects.h"

namespace {

using fuzz::Check;
using fuzz::CheckBoard;

// Each text read shows the board at most once (a position of a game read shows nothing).
// An input makes at most 14 readings that play moves: three for each of up to four GGF
// games (the game, its rewritten text and that rewritten again), and the logbook and IOS
// readings. A picture of the largest board, 14x14, takes 542 bytes.
constexpr std::size_t kMostClog = 64 * 1024;

void CheckGame(const COsGame& game) {
    CheckBoard(game.posStart.board);
    CheckBoard(game.posCurrent.board);
    game.posCurrent.board.LegalMoves();
    game.GetPosition(game.moves.size() / 2);
}

std::string Written(const COsGame& game) {
    std::ostringstream os;
    os << game;
    return os.str();
}

std::string Rewritten(const std::string& text) {
    std::istringstream is(text);
    COsGame game;
    is >> game;
    CheckGame(game);
    return Written(game);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::QuietClog();

    const std::string text(reinterpret_cast<const char*>(data), size);
    std::istringstream games(text);
    for (int i = 0; i < 4 && games; i++) {
        COsGame game;
        games >> game;
        CheckGame(game);
        const std::string once = Rewritten(Written(game));
        Check(Rewritten(once) == once);
    }

    std::istringstream boardText(text);
    COsBoard board;
    boardText >> board;
    CheckBoard(board);

    COsGame game;
    std::istringstream logbook(text);
    game.ReadLogbook(logbook);
    CheckGame(game);
    std::istringstream ios(text);
    game.ReadIOS(ios);
    CheckGame(game);

    Check(fuzz::ClogWritten() <= kMostClog);
    return 0;
}
