#include "GameTestSupport.h"

#include "mfc/Frame.h"
#include "res/Resource.h"

#include "StandinServer.h"

#include <QDir>
#include <QFile>
#include <QMouseEvent>
#include <QSettings>
#include <QTimer>
#include <chrono>

CFakeConnection::CFakeConnection(const std::string& login, int level)
{
    // Everything written to this stream goes into m_sent, which TakeSent drains.
    rdbuf(&m_sent);
    this->login = login;
    loggedIn = true;
    // A negative level leaves the login out of users, while "/os" is always added with level 0.
    if (level >= 0)
        users[login] = level;
    users["/os"] = 0;
    services["/os"].reset(new CServerOsTavo(this));
}

CFakeConnection::~CFakeConnection()
{
    // Nothing goes out at the end: the connection was never real.
    loggedIn = false;
    DeleteAllServices();
    // Detaches m_sent from the stream before the members are destroyed.
    rdbuf(nullptr);
}

CServerOsTavo* CFakeConnection::Service() const
{
    return dynamic_cast<CServerOsTavo*>(FindService("/os"));
}

std::string CFakeConnection::TakeSent()
{
    std::string sent = m_sent.str();
    // Emptying the buffer makes each TakeSent return only what was written since the previous
    // call.
    m_sent.str(std::string());
    return sent;
}

void CGameStream::CreateService(const std::string& name)
{
    // Only "/os" is created, and only once; any other name is ignored.
    if (name == "/os" && !HasService(name))
        services[name].reset(new CServerOsTavo(this));
}

void CGameStream::OnLoggedIn()
{
    RecordingStream::OnLoggedIn();
    *this << "notify + *\n" << std::flush;
}

void CGameStream::OnUserDelta(const CMsgGGSUserDelta& msg)
{
    RecordingStream::OnUserDelta(msg);
    // Setup is sent only for a delta about this stream's own login; LogInToStandin waits for
    // setupSent.
    if (msg.login == GetLogin())
        if (CServerOsTavo* service = Service())
            service->SendSetup();
}

CServerOsTavo* CGameStream::Service() const
{
    return dynamic_cast<CServerOsTavo*>(FindService("/os"));
}

int DesktopDialog::exec()
{
    setWindowModality(Qt::ApplicationModal);
    // Rejected stays the result if the dialog is closed without accepting or is hidden at the time
    // limit.
    setResult(Rejected);
    show();
    // Events come at least this often, so that the time limit is seen.
    QTimer tick;
    tick.start(100);
    const auto end = std::chrono::steady_clock::now() + Scaled(std::chrono::seconds(20));
    while (isVisible()) {
        if (std::chrono::steady_clock::now() > end) {
            ADD_FAILURE() << "The desktop's dialog \"" << windowTitle().toStdString() << "\" stayed open";
            hide();
        }
        // WaitForMoreEvents would block indefinitely on its own; the 100 ms timer wakes it so the
        // deadline check runs.
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    return result();
}

BOOL CGameTestApp::DoPromptFileName(QString& fileName, BOOL openFileDialog, CDocTemplate* docTemplate)
{
    if (realFileDialogs)
        return TestApp::DoPromptFileName(fileName, openFileDialog, docTemplate);
    if (desktopFileDialogs) {
        DesktopDialog dialog;
        dialog.setWindowTitle(openFileDialog ? QStringLiteral("Open") : QStringLiteral("Save As"));
        return AfxExecModal(dialog) == QDialog::Accepted;
    }
    // Every call records the name offered before any answer is taken, so a test can check what the
    // prompt suggested.
    fileOffers.push_back(fileName);
    // Answers are used first in, first out, and an empty queue or an empty answer acts as Cancel,
    // leaving fileName unchanged.
    if (fileAnswers.empty())
        return FALSE;
    const QString answer = fileAnswers.front();
    fileAnswers.erase(fileAnswers.begin());
    if (answer.isEmpty())
        return FALSE;
    fileName = answer;
    return TRUE;
}

QString GamesFolder()
{
    const QString folder = TestHome() + QStringLiteral("/games/");
    // The folder is created on each call, so callers never need to prepare it.
    QDir().mkpath(folder);
    return folder;
}

QString WriteGamesFile(const QString& name, const std::string& text)
{
    const QString path = GamesFolder() + name;
    QFile file(path);
    // Truncate makes a rewritten name hold only the new text.
    EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(text.data(), qint64(text.size()));
    return path;
}

COsMove MoveFrom(const std::string& text)
{
    COsMove move;
    std::istringstream in(text);
    in >> move;
    return move;
}

COsGame MakeGame(const std::string& black, const std::string& white, const std::vector<std::string>& moves,
                 const std::string& matchType)
{
    COsGame game;
    game.Clear();
    std::istringstream type(matchType);
    type >> game.matchType;
    // players[1] is the black player and players[0] the white one.
    game.players[1].login = black;
    game.players[0].login = white;
    game.place = "GGS/os";
    game.date = "2026.12.09 07:39:55 GMT";
    game.posStart.board.Initialize(game.matchType.bt);
    // The place, the date and both clocks are fixed, so the same moves always give the same GGF
    // text.
    game.posStart.clocks[0] = game.posStart.clocks[1] = CGGClock(900, 0, 120, CGGClock::kRunning);
    game.UpdatePosition();
    for (const std::string& move : moves)
        game.Play(COsGame::Item(MoveFrom(move), 0, 1));
    return game;
}

COsGame GameOnBoard(const std::string& black, const std::string& white,
                    const std::vector<std::pair<std::string, char>>& discs, const std::string& matchType)
{
    COsGame game = MakeGame(black, white, {}, matchType);
    // Clears the starting discs so that only the listed discs are on the board.
    game.posStart.board.SetEmpty(game.matchType.bt);
    for (const auto& disc : discs) {
        const COsMove square = MoveFrom(disc.first);
        game.posStart.board.Set(square.row, square.col, disc.second);
    }
    // Recomputes the current position from the changed start position.
    game.UpdatePosition();
    return game;
}

std::string GgfText(const COsGame& game)
{
    std::ostringstream out;
    game.WriteGGF(out);
    return out.str();
}

CTavoView* ViewOf(CDocument* document)
{
    return document && !document->GetViews().empty() ? dynamic_cast<CTavoView*>(document->GetViews().front())
                                                     : nullptr;
}

void ClickAt(QWidget* widget, QPoint point)
{
    const QPointF local(point);
    const QPointF global(widget->mapToGlobal(point));
    QMouseEvent press(QEvent::MouseButtonPress, local, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, local, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &release);
}

QPoint SquareCentre(const COsMove& move)
{
    // Assumes a 30-pixel margin and 40-pixel squares, with +20 reaching the centre: column 2, row
    // 3 gives (130, 170).
    return QPoint(30 + move.col * 40 + 20, 30 + move.row * 40 + 20);
}

bool LogInToStandin(CGameTestApp& app, CStandinServer& server, const std::string& login, CStandinLogin& connection)
{
    app.nServerPort = server.GetPort();
    // The factory stores each new stream in connection so the waits below can watch it.
    app.streamFactory = [&connection] {
        connection.stream = new CGameStream(connection.deleted);
        return connection.stream;
    };
    if (!ConnectAs(app, login))
        return false;
    // Stops when the stream is deleted or its setup has gone out, and succeeds only if it was not
    // deleted.
    return ProcessEventsUntil([&] {
        return *connection.deleted
               || (connection.stream->Service() != nullptr && connection.stream->Service()->setupSent);
    }) && !*connection.deleted;
}

bool LogOut(CGameTestApp& app, CStandinLogin& connection)
{
    // Acts only if the app's stream belongs to this connection, then waits until that stream is
    // deleted.
    if (app.pStream && app.pStream == connection.stream) {
        if (app.pStream->IsLoggedIn())
            app.pStream->Logout();
        app.pStream->Disconnect();
    }
    return ProcessEventsUntil([&] { return bool(*connection.deleted); });
}
