#include "NetSupport.h"

#include "sockbuf.h"

#include <arpa/inet.h>
#include <atomic>
#include <dlfcn.h>
#include <functional>
#include <sys/stat.h>
#include <thread>

namespace {

// Reads n characters through the buffer's get side.
std::string Take(sockbuf& buffer, size_t n)
{
    std::string bytes;
    while (bytes.size() < n) {
        const auto c = buffer.sbumpc();
        if (c == std::char_traits<char>::eof())
            break;
        bytes += static_cast<char>(c);
    }
    return bytes;
}

// The peer sends n bytes of c, and the buffer receives them (logging them as it does).
void Receive(CRawPeer& peer, sockbuf& buffer, size_t n, char c)
{
    peer.Send(std::string(n, c));
    EXPECT_EQ(Take(buffer, n), std::string(n, c));
}

} // namespace

TEST(Sockbuf, LogsBothDirectionsWithOneMarkerPerChange)
{
    CScratchDir scratch;
    CRawPeer peer;
    {
        sockbuf buffer;
        ASSERT_EQ(buffer.Connect("127.0.0.1", peer.port), 0);
        EXPECT_TRUE(buffer.IsConnected());
        peer.Accept();

        // A block that begins with 0xFF is data, not the end of input.
        peer.Send("\xff" "ab");
        EXPECT_EQ(buffer.sgetc(), 0xff);
        EXPECT_EQ(Take(buffer, 3), "\xff" "ab");
        peer.Send("cd");
        EXPECT_EQ(Take(buffer, 2), "cd");

        EXPECT_EQ(buffer.sputn("xy", 2), 2);
        EXPECT_EQ(buffer.pubsync(), 0);
        EXPECT_EQ(peer.Receive(2), "xy");
        EXPECT_EQ(buffer.pubsync(), 0);   // nothing to send: no marker either

        peer.Send("z");
        EXPECT_EQ(Take(buffer, 1), "z");

        // A full put area and one more character: two sends, one marker.
        const std::string big(sockbuf::kAreaSize, 'q');
        EXPECT_EQ(buffer.sputn(big.data(), static_cast<std::streamsize>(big.size())), std::streamsize(big.size()));
        EXPECT_NE(buffer.sputc('!'), std::char_traits<char>::eof());
        EXPECT_EQ(buffer.pubsync(), 0);
        EXPECT_EQ(peer.Receive(big.size() + 1), big + "!");

        EXPECT_EQ(ReadFile("recv.txt"), "[recv]\xff" "abcd[send]xy[recv]z[send]" + big + "!");
    }
    // The log is its owner's alone.
    struct stat info {};
    ASSERT_EQ(::stat("recv.txt", &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
}

TEST(Sockbuf, ReplacesTheOldLogAndNarrowsItsRights)
{
    CScratchDir scratch;
    {
        std::ofstream old("recv.txt");
        old << "an earlier session";
    }
    ::chmod("recv.txt", 0644);
    sockbuf buffer;
    EXPECT_EQ(ReadFile("recv.txt"), "");
    struct stat info {};
    ASSERT_EQ(::stat("recv.txt", &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
}

TEST(Sockbuf, PeerCloseIsStickyAndRefusesWork)
{
    CScratchDir scratch;
    CRawPeer peer;
    sockbuf buffer;
    ASSERT_EQ(buffer.Connect("127.0.0.1", peer.port), 0);
    peer.Accept();
    peer.Send("last");
    peer.Close();
    EXPECT_EQ(Take(buffer, 10), "last");
    EXPECT_EQ(buffer.GetError(), sockbuf::kErrConnectionClosed);
    EXPECT_EQ(buffer.sgetc(), std::char_traits<char>::eof());

    // Sends are refused once the error is set, and Connect hands the error back.
    buffer.sputc('x');
    EXPECT_EQ(buffer.pubsync(), -1);
    EXPECT_EQ(buffer.Connect("127.0.0.1", peer.port), sockbuf::kErrConnectionClosed);
    EXPECT_EQ(ReadFile("recv.txt"), "[recv]last");
}

TEST(Sockbuf, ResetByPeer)
{
    CScratchDir scratch;
    CRawPeer peer;
    sockbuf buffer;
    ASSERT_EQ(buffer.Connect("127.0.0.1", peer.port), 0);
    peer.Accept();
    peer.Reset();
    EXPECT_EQ(buffer.sgetc(), std::char_traits<char>::eof());
    EXPECT_EQ(buffer.GetError(), sockbuf::kErrConnectionReset);
}

TEST(Sockbuf, ConnectAndDisconnectCodes)
{
    CScratchDir scratch;
    {
        sockbuf buffer;
        EXPECT_EQ(buffer.Disconnect(), sockbuf::kErrNotConnected);
        EXPECT_EQ(buffer.Connect("", 5000), sockbuf::kErrHostUnavailable);
        // A port that nobody listens on: take one and let it go again.
        uint16_t unused;
        {
            CRawPeer gone;
            unused = gone.port;
        }
        EXPECT_EQ(buffer.Connect("127.0.0.1", unused), sockbuf::kErrConnectFailed);
        EXPECT_FALSE(buffer.IsConnected());
        EXPECT_EQ(buffer.GetError(), 0);   // connect failures are only returned
        // Without a connection the buffer neither reads nor sends.
        EXPECT_EQ(buffer.sgetc(), std::char_traits<char>::eof());
        buffer.sputc('x');
        EXPECT_EQ(buffer.pubsync(), -1);
    }
    CRawPeer peer;
    sockbuf buffer;
    ASSERT_EQ(buffer.Connect("localhost", peer.port), 0);
    EXPECT_EQ(buffer.Connect("127.0.0.1", peer.port), sockbuf::kErrAlreadyConnected);
    EXPECT_EQ(buffer.Disconnect(), 0);
    EXPECT_FALSE(buffer.IsConnected());
    EXPECT_EQ(buffer.Disconnect(), sockbuf::kErrNotConnected);
    EXPECT_EQ(buffer.sgetc(), std::char_traits<char>::eof());
    EXPECT_EQ(buffer.GetError(), 0);
}

TEST(Sockbuf, DisconnectWakesABlockedReceive)
{
    CScratchDir scratch;
    CRawPeer peer;
    sockbuf buffer;
    ASSERT_EQ(buffer.Connect("127.0.0.1", peer.port), 0);
    peer.Accept();
    std::thread reader([&] { EXPECT_EQ(buffer.sgetc(), std::char_traits<char>::eof()); });
    // Whether the reader is already blocked or not, it must come back.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(buffer.Disconnect(), 0);
    reader.join();
}

TEST(Sockbuf, TrafficLogRefusesLinks)
{
    CScratchDir scratch;
    {
        std::ofstream("victim.txt") << "precious";
        std::ofstream("other.txt") << "also precious";
    }
    // A symbolic link under the log's name, then a second name of another file: neither
    // file is truncated or written, and the session goes unlogged.
    for (bool symbolic : {true, false}) {
        SCOPED_TRACE(symbolic ? "symbolic link" : "hard link");
        ::unlink("recv.txt");
        ASSERT_EQ(symbolic ? ::symlink("victim.txt", "recv.txt") : ::link("other.txt", "recv.txt"), 0);
        CRawPeer peer;
        sockbuf buffer;
        ASSERT_EQ(buffer.Connect("127.0.0.1", peer.port), 0);
        peer.Accept();
        peer.Send("news");
        EXPECT_EQ(Take(buffer, 4), "news");
        EXPECT_EQ(buffer.sputn("who\n", 4), 4);
        EXPECT_EQ(buffer.pubsync(), 0);
        EXPECT_EQ(peer.Receive(4), "who\n");
    }
    EXPECT_EQ(ReadFile("victim.txt"), "precious");
    EXPECT_EQ(ReadFile("other.txt"), "also precious");
    struct stat info {};
    ASSERT_EQ(::stat("other.txt", &info), 0);
    EXPECT_EQ(info.st_nlink, 2u);
}

TEST(Sockbuf, TrafficLogStartsOverPastItsLimit)
{
    CScratchDir scratch;
    CRawPeer peer;
    sockbuf buffer;
    buffer.SetLogLimit(100);
    ASSERT_EQ(buffer.Connect("127.0.0.1", peer.port), 0);
    peer.Accept();
    // The logs stay in the folder where the first was created.
    std::filesystem::create_directory("elsewhere");
    std::filesystem::current_path("elsewhere");

    Receive(peer, buffer, 60, 'a');
    EXPECT_EQ(buffer.sputn("sent\n", 5), 5);
    EXPECT_EQ(buffer.pubsync(), 0);
    // 77 bytes so far: this block would pass 100, so it opens a new log with its marker.
    Receive(peer, buffer, 30, 'b');
    Receive(peer, buffer, 60, 'c');

    const std::string older = (scratch.path / "recv.txt.1").string();
    const std::string newer = (scratch.path / "recv.txt").string();
    EXPECT_EQ(ReadFile(older), "[recv]" + std::string(60, 'a') + "[send]sent\n");
    EXPECT_EQ(ReadFile(newer), "[recv]" + std::string(30, 'b') + std::string(60, 'c'));
    for (const std::string& path : {older, newer}) {
        struct stat info {};
        ASSERT_EQ(::stat(path.c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 0777, 0600u) << path;
    }
    EXPECT_TRUE(std::filesystem::is_empty("."));
}

TEST(Sockbuf, TrafficLogThatCannotStartOverKeepsGrowing)
{
    CScratchDir scratch;
    // A folder that is not empty under the previous log's name: the log cannot be renamed.
    std::filesystem::create_directory("recv.txt.1");
    std::ofstream("recv.txt.1/inside") << "kept";
    CRawPeer peer;
    sockbuf buffer;
    buffer.SetLogLimit(100);
    ASSERT_EQ(buffer.Connect("127.0.0.1", peer.port), 0);
    peer.Accept();

    Receive(peer, buffer, 60, 'a');
    EXPECT_EQ(buffer.sputn("sent\n", 5), 5);
    EXPECT_EQ(buffer.pubsync(), 0);
    // This block would pass 100: the log is kept and takes it.
    Receive(peer, buffer, 30, 'b');
    const std::string first = "[recv]" + std::string(60, 'a') + "[send]sent\n[recv]" + std::string(30, 'b');
    EXPECT_EQ(ReadFile("recv.txt"), first);
    EXPECT_EQ(ReadFile("recv.txt.1/inside"), "kept");

    // Once the way is free, the log starts over only after another 100 bytes.
    std::filesystem::remove_all("recv.txt.1");
    Receive(peer, buffer, 60, 'c');
    EXPECT_EQ(ReadFile("recv.txt"), first + std::string(60, 'c'));
    EXPECT_FALSE(std::filesystem::exists("recv.txt.1"));
    Receive(peer, buffer, 10, 'd');
    EXPECT_EQ(ReadFile("recv.txt.1"), first + std::string(60, 'c'));
    EXPECT_EQ(ReadFile("recv.txt"), "[recv]" + std::string(10, 'd'));
}

namespace {

// A resolver that answers only when the test lets it, and one that knows one name. The
// stuck one first takes the descriptor in wakeOnLookup, when there is one, writes a byte
// into it and closes it.
std::atomic<bool> lookupMayAnswer{false};
std::atomic<int> lookupsWaiting{0};
std::atomic<int> wakeOnLookup{-1};
bool StuckLookup(const std::string& host, uint32_t* address)
{
    (void)host;
    ++lookupsWaiting;
    const int wake = wakeOnLookup.exchange(-1);
    if (wake >= 0) {
        EXPECT_EQ(::write(wake, "!", 1), 1);
        ::close(wake);
    }
    while (!lookupMayAnswer)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    *address = htonl(INADDR_LOOPBACK);
    --lookupsWaiting;
    return true;
}
bool LoopbackLookup(const std::string& host, uint32_t* address)
{
    *address = htonl(INADDR_LOOPBACK);
    return host == "standin.test";
}

// Makes StuckLookup the resolver for its lifetime. At its end the lookups are let go, and
// those that have begun are waited for, so that none outlives the objects of the test.
class CStuckResolver {
public:
    CStuckResolver()
    {
        lookupMayAnswer = false;
        sockbuf::SetHostLookup(StuckLookup);
    }
    ~CStuckResolver()
    {
        sockbuf::SetHostLookup(nullptr);
        lookupMayAnswer = true;
        const auto limit = std::chrono::steady_clock::now() + kNetTimeout;
        while (lookupsWaiting > 0 && std::chrono::steady_clock::now() < limit)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        EXPECT_EQ(lookupsWaiting.load(), 0);
        const int untaken = wakeOnLookup.exchange(-1);
        if (untaken >= 0)
            ::close(untaken);
    }
    CStuckResolver(const CStuckResolver&) = delete;
    CStuckResolver& operator=(const CStuckResolver&) = delete;
};

// The sockets this program has open.
int OpenSockets()
{
    int count = 0;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
        struct stat info {};
        if (::stat(entry.path().c_str(), &info) == 0 && S_ISSOCK(info.st_mode))
            ++count;
    }
    return count;
}

} // namespace

TEST(Sockbuf, FindingTheHostSharesTheTimeLimit)
{
    CScratchDir scratch;
    CRawPeer peer;
    {
        // A resolver that does not answer ends the connect at the time limit; a wake
        // descriptor that stays unreadable changes nothing.
        CStuckResolver stuck;
        CWakePipe idle;
        sockbuf buffer;
        buffer.SetTimeLimit(std::chrono::milliseconds(200));
        buffer.SetWakeDescriptor(idle.ReadEnd());
        EXPECT_EQ(buffer.Connect("standin.test", peer.port), sockbuf::kErrHostUnavailable);
        EXPECT_FALSE(buffer.IsConnected());
    }
    {
        // The name the resolver gives, and an address in digits without it.
        sockbuf::SetHostLookup(LoopbackLookup);
        sockbuf named;
        EXPECT_EQ(named.Connect("standin.test", peer.port), 0);
        sockbuf unknown;
        EXPECT_EQ(unknown.Connect("nowhere.test", peer.port), sockbuf::kErrHostUnavailable);
        sockbuf digits;
        EXPECT_EQ(digits.Connect("127.0.0.1", peer.port), 0);
    }
    sockbuf::SetHostLookup(nullptr);
}

TEST(Sockbuf, WakeDescriptorEndsConnectAtOnce)
{
    CScratchDir scratch;
    CRawPeer peer;
    // The time limit only catches a wait that missed the wake byte: it then ends with
    // another code.
    {
        // Finding the host, with the byte written by the resolver once it has been asked,
        // while Connect waits for it, and with the byte there before the lookup.
        CStuckResolver stuck;
        for (bool during : {true, false}) {
            SCOPED_TRACE(during ? "written during the lookup" : "written before");
            CWakePipe wake;
            if (during) {
                const int copy = ::dup(wake.WriteEnd());
                ASSERT_GE(copy, 0);
                wakeOnLookup = copy;
            }
            sockbuf buffer;
            buffer.SetTimeLimit(kNetTimeout);
            buffer.SetWakeDescriptor(wake.ReadEnd());
            if (!during) {
                ASSERT_TRUE(wake.Wake());
            }
            EXPECT_EQ(buffer.Connect("standin.test", peer.port), sockbuf::kErrInterrupted);
            EXPECT_FALSE(buffer.IsConnected());
            EXPECT_EQ(buffer.GetError(), 0);   // only returned
        }
    }
    {
        // Connecting to a host that never answers; no socket is left behind.
        CUnansweringListener host;
        ASSERT_NE(host.port, 0);
        CWakePipe wake;
        sockbuf buffer;
        buffer.SetTimeLimit(kNetTimeout);
        buffer.SetWakeDescriptor(wake.ReadEnd());
        ASSERT_TRUE(wake.Wake());
        const int sockets = OpenSockets();
        EXPECT_EQ(buffer.Connect("127.0.0.1", host.port), sockbuf::kErrInterrupted);
        EXPECT_EQ(OpenSockets(), sockets);
        EXPECT_FALSE(buffer.IsConnected());
    }
}

TEST(Sockbuf, SendGivesUpOnAPeerThatTakesNothing)
{
    CScratchDir scratch;
    CRawPeer peer;
    sockbuf buffer;
    buffer.SetTimeLimit(std::chrono::milliseconds(200));
    ASSERT_EQ(buffer.Connect("127.0.0.1", peer.port), 0);
    peer.Accept();
    // The peer reads nothing: once the system's buffers are full a send waits out the
    // time limit, fails, and ends the connection, which the reader then sees.
    const std::string block(sockbuf::kAreaSize, 'x');
    const int most = 256 * 1024;   // far more than the system buffers
    int sent = 0;
    while (sent < most && buffer.sputn(block.data(), std::streamsize(block.size())) == std::streamsize(block.size()) &&
           buffer.pubsync() == 0)
        ++sent;
    EXPECT_LT(sent, most);
    EXPECT_EQ(buffer.GetError(), sockbuf::kErrTimedOut);
    EXPECT_EQ(buffer.sgetc(), std::char_traits<char>::eof());
    EXPECT_EQ(buffer.GetError(), sockbuf::kErrTimedOut);
}

TEST(Sockbuf, FailedSendIsReported)
{
    CScratchDir scratch;
    CRawPeer peer;
    sockbuf buffer;
    ASSERT_EQ(buffer.Connect("127.0.0.1", peer.port), 0);
    peer.Accept();
    peer.Reset();
    // Once the reset has reached the socket a send fails; the failure is only returned.
    int result = 0;
    const auto deadline = std::chrono::steady_clock::now() + kNetTimeout;
    while (result == 0 && std::chrono::steady_clock::now() < deadline) {
        EXPECT_EQ(buffer.sputn("who\n", 4), 4);
        result = buffer.pubsync();
        if (result == 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_EQ(result, -1);
    EXPECT_EQ(buffer.GetError(), 0);
}

namespace {

// Runs after each send of the thread that sets it, once the bytes are on their way: a
// sending thread held up right there, as any thread may be.
thread_local std::function<void()> afterSend;

} // namespace

// Every send of this program passes here (the kit's too, linked in); only a thread that
// has set afterSend is held up.
extern "C" ssize_t send(int fd, const void* bytes, size_t n, int flags)
{
    using Send = ssize_t (*)(int, const void*, size_t, int);
    static const auto next = reinterpret_cast<Send>(::dlsym(RTLD_NEXT, "send"));
    const ssize_t sent = next(fd, bytes, n, flags);
    if (afterSend)
        afterSend();
    return sent;
}

TEST(Sockbuf, TrafficLogKeepsTheOrderOfTheWire)
{
    // A peer that answers each command the moment it has read it, and a client whose
    // sending thread is held up after each send until the answer has been received: the
    // answer still stands after its command in the log, as it came after it on the wire.
    CScratchDir scratch;
    CRawPeer peer;
    sockbuf buffer;
    ASSERT_EQ(buffer.Connect("127.0.0.1", peer.port), 0);
    peer.Accept();
    constexpr int kCommands = 3;
    const auto numbered = [](char kind, int i) { return "<" + std::string(1, kind) + std::to_string(i) + ">\n"; };
    std::thread answering([&] {
        for (int i = 0; i < kCommands; ++i) {
            if (peer.Receive(5) != numbered('c', i))
                return;
            peer.Send(numbered('a', i));
        }
    });
    std::atomic<int> answered{0};
    std::thread receiving([&] {
        for (int i = 0; i < kCommands && Take(buffer, 5) == numbered('a', i); ++i)
            ++answered;
    });
    int sent = 0;
    afterSend = [&] {
        const auto deadline = std::chrono::steady_clock::now() + kNetTimeout;
        while (answered < sent && std::chrono::steady_clock::now() < deadline)
            std::this_thread::yield();
    };
    for (int i = 0; i < kCommands; ++i) {
        const std::string command = numbered('c', i);
        sent = i + 1;
        EXPECT_EQ(buffer.sputn(command.data(), std::streamsize(command.size())), std::streamsize(command.size()));
        EXPECT_EQ(buffer.pubsync(), 0);
    }
    afterSend = nullptr;
    answering.join();
    receiving.join();
    EXPECT_EQ(answered.load(), kCommands);
    EXPECT_EQ(ReadFile("recv.txt"), "[send]<c0>\n[recv]<a0>\n[send]<c1>\n[recv]<a1>\n[send]<c2>\n[recv]<a2>\n");
}
