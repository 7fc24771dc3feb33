/*
 * Parses and prints the text forms of game records: clocks, results, player ratings, rank and
 * who-list lines, dates and board squares. Durations are read as colon- or dot-separated fields
 * and written as m:ss or h:mm:ss, and clocks are read and written through them. Each Read that
 * takes either a std::istream or a CCursor shares one template body between the two. The
 * line-based records read one whole line and pass a failure inside it back to the outer stream.
 * The stream operators at the end forward to Read and Write.
 */
#include "GGObjects.h"

#include <atomic>
#include <climits>
#include <cmath>
#include <iomanip>
#include <sstream>

#include "KitAssert.h"
#include "TextInput.h"

using namespace textinput;

// ---------------------------------------------------------------- durations

namespace {

template <class In>
double DurationFrom(In& is) {
    // Fields count from the right: the last is seconds, then minutes, hours and days. For
    // "1:02:03", parts are {1,2,3} and n=3, so the sum is 3*1 + 2*60 + 1*3600 = 3723.
    static const double kUnit[4] = {1, 60, 3600, 86400};
    int parts[4];
    int n = 0;
    while (n < 4) {
        int value = 0;
        // With no digits at all, n stays 0 and the result is 0. A separator already consumed
        // before the failed read is not put back.
        if (!ReadInt(is, value)) break;
        parts[n++] = value;
        const int c = Peek(is);
        if (c != ':' && c != '.') break;
        is.get();
    }
    double seconds = 0;
    for (int i = 0; i < n; i++) seconds += parts[n - 1 - i] * kUnit[i];
    return seconds;
}

} // namespace

double ReadDuration(std::istream& is) {
    double seconds = 0;
    ThroughCursor(is, [&seconds](auto& in) { seconds = DurationFrom(in); });
    return seconds;
}

double ReadDuration(CCursor& in) { return DurationFrom(in); }

void WriteDuration(std::ostream& os, int seconds) {
    // The '0' fill pads the two-digit fields after the leading one. For 3723, minutes=62 and the
    // output is "1:02:03"; for 125 it is "2:05". The fill is reset to ' ' afterwards, not to the
    // stream's earlier fill.
    os.fill('0');
    const int minutes = seconds / 60;
    if (minutes < 60)
        os << minutes << ':' << std::setw(2) << seconds % 60;
    else
        os << minutes / 60 << ':' << std::setw(2) << minutes % 60 << ':' << std::setw(2) << seconds % 60;
    os.fill(' ');
}

// Whole seconds, truncated toward zero; values beyond an int are held at its limits.
static int WholeSeconds(double seconds) {
    if (std::isnan(seconds)) return 0;
    if (seconds >= INT_MAX) return INT_MAX;
    if (seconds <= INT_MIN) return INT_MIN;
    return static_cast<int>(seconds);
}

// ---------------------------------------------------------------- CGGClock

void CGGClock::Clear() {
    timeLeft = increment = extension = 0;
    state = kRunning;
}

void CGGClock::Read(std::istream& is) {
    ThroughCursor(is, [this](auto& in) { ReadFrom(in); });
}

void CGGClock::Read(CCursor& in) { ReadFrom(in); }

template <class In>
void CGGClock::ReadFrom(In& is) {
    // Clear first, so fields absent from the text stay 0 and the state is running.
    Clear();
    timeLeft = ReadDuration(is);
    if (Accept(is, '/')) {
        // An empty field between the slashes, as in "10:00//2:00", leaves increment at 0. Write
        // produces exactly this form.
        if (Peek(is) != '/') increment = ReadDuration(is);
    }
    if (Accept(is, '/')) extension = ReadDuration(is);
}

void CGGClock::ReadOld(std::istream& is) {
    Expect(is, '(');
    double minutes = 0, seconds = 0, extensionMinutes = 0;
    is >> minutes >> seconds >> extensionMinutes;
    timeLeft = minutes * 60;
    increment = seconds;
    extension = extensionMinutes * 60;
    Expect(is, ')');
}

void CGGClock::Write(std::ostream& os) const {
    WriteDuration(os, WholeSeconds(timeLeft));
    os << '/';
    if (increment != 0) WriteDuration(os, WholeSeconds(increment));
    os << '/';
    WriteDuration(os, WholeSeconds(extension));
}

void CGGClock::Elapse(double seconds, bool addIncrement) {
    timeLeft -= seconds;
    // The extension is added at most once: only a clock still in kRunning gets it. For timeLeft 5
    // with extension 60, elapsing 10 gives -5, then 55 in extension. A clock still below zero
    // after that is held at 0 and marked out of time.
    if (timeLeft < 0) {
        if (state == kRunning) {
            timeLeft += extension;
            state = kInExtension;
        }
        if (timeLeft < 0) {
            timeLeft = 0;
            state = kOutOfTime;
        }
    }
    // The increment follows the deduction and is skipped once the state reaches kOutOfTime.
    if (addIncrement && state < kOutOfTime) timeLeft += increment;
}

bool CGGClock::operator==(const CGGClock& b) const {
    return state == b.state && timeLeft == b.timeLeft && extension == b.extension && increment == b.increment;
}

bool CGGClock::operator<=(const CGGClock& b) const {
    // All four fields must agree, so this is a partial order. A clock with more time but a smaller
    // increment is neither <= nor >= the other.
    return state <= b.state && timeLeft <= b.timeLeft && extension <= b.extension && increment <= b.increment;
}

bool CGGClock::operator>=(const CGGClock& b) const {
    return state >= b.state && timeLeft >= b.timeLeft && extension >= b.extension && increment >= b.increment;
}

bool CGGClock::EqualSeconds(const CGGClock& b) const {
    // Fractions are dropped before comparing, so 59.9 and 59.1 seconds count as equal.
    return state == b.state && std::trunc(timeLeft) == std::trunc(b.timeLeft) &&
           std::trunc(extension) == std::trunc(b.extension) && std::trunc(increment) == std::trunc(b.increment);
}

// ---------------------------------------------------------------- CGGResult

void CGGResult::Read(std::istream& is) {
    ThroughCursor(is, [this](auto& in) { ReadFrom(in); });
}

void CGGResult::Read(CCursor& in) { ReadFrom(in); }

template <class In>
void CGGResult::ReadFrom(In& is) {
    SkipBlanks(is);
    const int c = Peek(is);
    if (c == '?') {
        Set(0, kUnknown);
        return;
    }
    // Any word other than "aborted" is read as an adjournment.
    if (IsAlpha(c)) {
        std::string word;
        is >> word;
        Set(0, word == "aborted" ? kAborted : kAdjourned);
        return;
    }
    is >> score;
    kind = kScore;
    // The suffix letter is consumed even when it matches no case; the kind then stays kScore. For
    // example, "12:r" gives score 12 with kind resigned.
    if (Accept(is, ':')) {
        switch (is.get()) {
        case 'l': kind = kAdjourned; break;
        case 'r': kind = kResigned; break;
        case 't': kind = kTimeout; break;
        default: break;
        }
    }
}

void CGGResult::Write(std::ostream& os) const {
    // Every kind from kUnknown through kAborted, in enum order, is written as '?', with no score.
    if (kind >= kUnknown && kind <= kAborted) {
        os << '?';
    } else if (HasScore()) {
        os << score;
        if (kind == kTimeout) os << ":t";
        if (kind == kResigned) os << ":r";
    }
}

// ---------------------------------------------------------------- players and ratings

void CGGPlayer::Read(std::istream& is) {
    // The rating number comes first, then the login word.
    ThroughCursor(is, [this](auto& in) { ReadWord(ReadDouble(in, rating), login); });
}

void CGGPlayer::Read(CCursor& in) { ReadWord(ReadDouble(in, rating), login); }

void CGGPlayer::Clear() {
    login.clear();
    rating = 0;
}

void CGGRatingValue::Read(std::istream& is) {
    ReadDouble(is, value);
    Expect(is, '@');
    ReadDouble(is, deviation);
}

void CGGRatingValue::Write(std::ostream& os) const {
    const std::ios::fmtflags flags = os.flags();
    const std::streamsize precision = os.precision();
    os << std::fixed << std::setprecision(0) << std::setw(4) << value << '@' << std::setw(3) << deviation;
    os.flags(flags);
    os.precision(precision);
}

// The deviation weighs 172/35 (about 4.91) per point. For example, 2000@50 adjusts to about
// 1754.3.
double CGGRatingValue::Adjusted() const { return value - deviation * (172.0 / 35.0); }

void CGGRating::Read(std::istream& is) {
    rating.Read(is);
    Expect(is, '=');
    // A record that stops after '=' keeps only its rating value.
    if (!is.good()) return;
    std::getline(is, text, '+');
    Expect(is, '@');
    is >> extra[0] >> extra[1] >> won >> drawn >> lost;
}

void CGGRankData::Read(std::istream& is) {
    std::string line;
    // A blank line returns with the fields untouched and the stream still good.
    if (!std::getline(is, line) || line.empty()) return;
    std::istringstream ls(line);
    ls >> rank >> login;
    rating.Read(ls);
    // A failure inside the line is copied to the outer stream, so loops over records stop.
    if (ls.fail()) {
        is.setstate(std::ios::failbit);
        return;
    }
    std::string word;
    ls >> word;
    fMarked = word == "<=";
}

void CGGWhoItem::Read(std::istream& is) {
    const char* begin = nullptr;
    const char* end = nullptr;
    std::string line;
    // The input is read as one line and parsed from its bounds, without copying it into a new
    // stream.
    if (!ReadLine(is, begin, end, line) || begin == end) return;
    // One stream per thread reads every line: making a stream is dear.
    thread_local CTextInput ls;
    ls.Reset(begin, end);
    ReadWord(ls, login);
    Expect(ls, '+');
    rating.Read(ls);
    if (ls.fail()) {
        is.setstate(std::ios::failbit);
        return;
    }
    std::string arrow;
    // A line that ends after the rating has no win, draw or loss figures.
    if (!ReadWord(ls, arrow)) {
        fNoStats = true;
        return;
    }
    fNoStats = false;
    KIT_ASSERT(arrow == "->");
    ReadDouble(ReadDouble(ReadDouble(ls, won), drawn), lost);
    Expect(ls, '@');
    ReadDouble(ls, deviation2);
    if (ls.fail()) is.setstate(std::ios::failbit);
}

bool CGGWhoItem::operator<(const CGGWhoItem& b) const {
    const double a1 = rating.Adjusted(), a2 = b.rating.Adjusted();
    // Login breaks ties, so two entries compare as equal only when both the adjusted rating and
    // the login match.
    if (a1 != a2) return a1 < a2;
    return login < b.login;
}

// ---------------------------------------------------------------- CGGDate

void CGGDate::Read(std::istream& is) {
    // Reading stops at the first field that fails, leaving the later fields unchanged.
    if (!(is >> day)) return;
    if (!(is >> month)) return;
    if (!(is >> year)) return;
    is >> time;
}

std::string CGGDate::Text() const {
    std::ostringstream os;
    // Only the year is padded, with spaces to four places; month and day print without padding.
    os << std::setw(4) << std::setfill(' ') << year << '-' << month << '-' << day << ' ' << time;
    return os.str();
}

unsigned long long NextArrivalNumber() {
    static std::atomic<unsigned long long> next{0};
    // The counter is shared by all threads. The first call returns 1, and each later call returns
    // one more.
    return ++next;
}

// ---------------------------------------------------------------- CGGSquare

void CGGSquare::Read(std::istream& is) {
    char c = 0;
    if (!(is >> c)) return;
    // The letter is taken in either case and the number counts from 1, so "c4" gives col 2 and row
    // 3. Write turns these back into "C4".
    col = static_cast<std::uint8_t>(ToUpper(c) - 'A');
    int n = 0;
    is >> n;
    row = static_cast<std::uint8_t>(static_cast<long long>(n) - 1);
}

void CGGSquare::Write(std::ostream& os) const { os << char('A' + col) << row + 1; }

// ---------------------------------------------------------------- stream operators

std::istream& operator>>(std::istream& is, CGGClock& clock) { clock.Read(is); return is; }
// Each operator returns the stream, so reads chain, and a failed Read shows in the stream's state.
std::ostream& operator<<(std::ostream& os, const CGGClock& clock) { clock.Write(os); return os; }
std::istream& operator>>(std::istream& is, CGGResult& result) { result.Read(is); return is; }
std::ostream& operator<<(std::ostream& os, const CGGResult& result) { result.Write(os); return os; }
std::istream& operator>>(std::istream& is, CGGPlayer& player) { player.Read(is); return is; }
std::istream& operator>>(std::istream& is, CGGRatingValue& rating) { rating.Read(is); return is; }
std::ostream& operator<<(std::ostream& os, const CGGRatingValue& rating) { rating.Write(os); return os; }
std::istream& operator>>(std::istream& is, CGGRating& rating) { rating.Read(is); return is; }
std::istream& operator>>(std::istream& is, CGGRankData& rank) { rank.Read(is); return is; }
std::istream& operator>>(std::istream& is, CGGWhoItem& who) { who.Read(is); return is; }
std::istream& operator>>(std::istream& is, CGGDate& date) { date.Read(is); return is; }
std::istream& operator>>(std::istream& is, CGGSquare& square) { square.Read(is); return is; }
std::ostream& operator<<(std::ostream& os, const CGGSquare& square) { square.Write(os); return os; }
