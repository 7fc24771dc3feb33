/*
 * Ties one game service's events to the program's windows. Each game the user plays or watches
 * gets a document kept in panes under the game's id; a synchro match has two games, its id
 * followed by ".0" and ".1". Join and update messages are first applied to the service's own state
 * and then passed to the matching document, list replies fill list windows made on first use, and
 * text notices go to the game's document as comments. Incoming requests are put to the user
 * through modal dialogs run later, each guarded by the shared handle m_handle, which the
 * destructor clears so that a call outliving the object does nothing.
 */
#include "ServerOsTavo.h"

#include "DialogOsGames.h"
#include "DialogOsHistory.h"
#include "DialogOsIncomingRequest.h"
#include "DialogOsStored.h"
#include "DialogOsTop.h"
#include "DialogOsWho.h"
#include "Tavo.h"
#include "TavoDoc.h"
#include "res/Resource.h"

#include <algorithm>

CServerOsTavo::CServerOsTavo(ggsstream* connection) : CServerOs(connection)
{
    SendSetup();
}

// The handle is cleared first so that pending modal calls and an open request question see the
// object as gone; each document is then detached from this service.
CServerOsTavo::~CServerOsTavo()
{
    *m_handle = nullptr;
    for (const auto& pane : panes) {
        ASSERT(pane.second != nullptr);
        if (pane.second)
            pane.second->Detach();
    }
    panes.clear();
    matchesDialog.reset();
    historyDialog.reset();
    storedDialog.reset();
    topDialog.reset();
    ratingsDialog.reset();
}

void CServerOsTavo::SendSetup()
{
    if (setupSent || !connection)
        return;
    // A negative level sends nothing and leaves setupSent clear; a level of 1 or more sends the
    // rated setting, a lower one the open setting, each followed by the match request.
    const int level = connection->GetMyLevel();
    if (level < 0)
        return;
    Tell() << (level >= 1 ? "rated +\n" : "open 1\n");
    Tell() << "match\n";
    connection->flush();
    setupSent = true;
}

CTavoDoc* CServerOsTavo::FindPane(const std::string& id) const
{
    const auto found = panes.find(id);
    return found == panes.end() ? nullptr : found->second;
}

CTavoDoc* CServerOsTavo::CreatePane(const std::string& id)
{
    // A window is made only for a game the service knows; the document is registered under the id
    // before it is loaded, so FindPane already finds it during OnGameChanged.
    const COsGame* game = FindGame(id);
    if (!game)
        return nullptr;
    CTavoApp* app = TavoApp();
    CTavoDoc* doc = app ? app->OpenGameWindow(this, id) : nullptr;
    ASSERT(doc != nullptr);
    if (!doc)
        return nullptr;
    panes[id] = doc;
    doc->OnGameChanged(*game, CTavoDoc::kHintLoaded);
    doc->BringViewToTop();
    return doc;
}

CTavoDoc* CServerOsTavo::OpenLookDocument(const COsGame& game)
{
    CTavoApp* app = TavoApp();
    // A look document is loaded and then started but never entered in panes, so updates sent by
    // game id do not reach it.
    CTavoDoc* doc = app ? app->OpenGameWindow1(game) : nullptr;
    ASSERT(doc != nullptr);
    if (!doc)
        return nullptr;
    doc->OnGameChanged(game, CTavoDoc::kHintLoaded);
    doc->OnGameChanged(game, CTavoDoc::kHintStart);
    doc->BringViewToTop();
    return doc;
}

void CServerOsTavo::RemovePane(const std::string& id)
{
    // Exactly one entry is expected; only a debug build checks it, and erasing an unknown id
    // changes nothing.
    const size_t erased = panes.erase(id);
    ASSERT(erased == 1);
    (void)erased;
}

CTavoDoc* CServerOsTavo::ShowGame(const std::string& id)
{
    // An open window is reused; otherwise one is made, which gives null for a game the service
    // does not know.
    CTavoDoc* doc = FindPane(id);
    if (!doc)
        doc = CreatePane(id);
    if (doc)
        doc->BringViewToTop();
    return doc;
}

void CServerOsTavo::Watch(const std::string& matchId)
{
    const CMatch* match = FindMatch(matchId);
    ASSERT(match != nullptr);
    if (!match)
        return;
    // For a synchro match its first game stands for both: if that game is not known yet the
    // service is asked to watch the match and the windows come with its join messages; if it is
    // known, both games' windows are shown.
    const bool synchro = match->matchType.kind == 's';
    if (!FindGame(synchro ? matchId + ".0" : matchId)) {
        Tell() << "watch + " << matchId << '\n';
        connection->flush();
    } else if (synchro) {
        ShowGame(matchId + ".0");
        ShowGame(matchId + ".1");
    } else {
        ShowGame(matchId);
    }
}

void CServerOsTavo::OnJoin(const CMsgJoin& msg)
{
    ApplyJoin(msg);
    // A game that could not be read gets no window, nor one that the service did not
    // keep (past its bounds).
    const COsGame* game = FindGame(msg.gameId);
    if (!msg.gameRead || !CGameLive::HasBoard(msg.game) || !game)
        return;
    // A joined game that already has a window is reloaded in it; otherwise a window is made.
    if (CTavoDoc* doc = FindPane(msg.gameId))
        doc->OnGameChanged(*game, CTavoDoc::kHintJoined);
    else
        CreatePane(msg.gameId);
}

void CServerOsTavo::OnLook(const CMsgLook& msg)
{
    // Null entries are dropped before counting, so only the entries still set count toward
    // kMaxLookWindows.
    lookViews.erase(std::remove(lookViews.begin(), lookViews.end(), nullptr), lookViews.end());
    bool dropped = false;
    for (const COsGame& game : msg.games) {
        if (!CGameLive::HasBoard(game))
            continue;
        // Games past the bound are skipped but the loop goes on, and dropped records that at least
        // one game was left out.
        if (lookViews.size() >= kMaxLookWindows) {
            dropped = true;
            continue;
        }
        if (CTavoDoc* doc = OpenLookDocument(game); doc && !doc->GetViews().empty())
            lookViews.emplace_back(doc->GetViews().front());
    }
    // Games beyond the bound are shown as the reply's text in the service's window.
    if (dropped)
        OnMessage(msg);
}

void CServerOsTavo::OnUpdate(const CMsgUpdate& msg)
{
    ApplyUpdate(msg);
    // Only an item that was read reaches a window, and only when both the window and the game
    // exist.
    if (!msg.itemRead)
        return;
    CTavoDoc* doc = FindPane(msg.gameId);
    const COsGame* game = FindGame(msg.gameId);
    if (doc && game)
        doc->OnGameChanged(*game, CTavoDoc::kHintMove);
}

void CServerOsTavo::OnEnd(const CMsgGGEnd& msg)
{
    ApplyEnd(msg);
}

void CServerOsTavo::RemoveGame(const CMsgMatchDelta& msg, const std::string& gameId)
{
    // The window is told the game ended and detached before its entry goes, and the service's
    // record is erased last, so the game can still be found while the window is told.
    CTavoDoc* doc = FindPane(gameId);
    if (doc) {
        const COsGame* game = FindGame(gameId);
        ASSERT(game != nullptr);
        if (game)
            doc->OnGameChanged(*game, CTavoDoc::kHintEnded);
        doc->Detach();
        panes.erase(gameId);
    }
    EraseGame(msg, gameId);
}

// ---------------------------------------------------------------------------------
// List windows

namespace {

// The list window, made and created (hidden) for the service when there is none yet.
template <class D>
D* MadeOnFirstUse(std::unique_ptr<D>& dialog, CServerOsTavo* server)
{
    // A dialog whose allocation fails stays null and callers get nullptr; Create runs only once,
    // right after the dialog is made.
    if (!dialog) {
        try {
            dialog = std::make_unique<D>();
        } catch (const std::bad_alloc&) {
            return nullptr;
        }
        dialog->Create(server);
    }
    return dialog.get();
}

// The window, then shown with the reply's records (under the title, when one is given:
// the top list and the rank share a window). The replies to the user's list commands
// come up as the active window; `show` tells otherwise.
template <class D, class T>
void ShowList(D* dialog, const std::vector<T>& items, const QString& title = QString(), int show = SW_SHOW)
{
    if (!dialog)
        return;
    dialog->SetItems(items);
    if (!title.isEmpty())
        dialog->setWindowTitle(title);
    dialog->ShowWindow(show);
}

} // namespace

CDialogOsMatches* CServerOsTavo::GetMatchesDialog()
{
    // The full list is loaded only when the window is first made; after that OnMatch and
    // OnMatchDelta keep it current.
    const bool made = !matchesDialog;
    CDialogOsMatches* dialog = MadeOnFirstUse(matchesDialog, this);
    if (made && dialog)
        dialog->SetItems(FillMatchesDialog());
    return dialog;
}

CDialogOsHistory* CServerOsTavo::GetHistoryDialog()
{
    return MadeOnFirstUse(historyDialog, this);
}

CDialogOsStored* CServerOsTavo::GetStoredDialog()
{
    return MadeOnFirstUse(storedDialog, this);
}

CDialogOsTop* CServerOsTavo::GetTopDialog()
{
    return MadeOnFirstUse(topDialog, this);
}

CDialogOsWho* CServerOsTavo::GetWhoDialog()
{
    return MadeOnFirstUse(ratingsDialog, this);
}

std::vector<CServerOsTavo::CMatch> CServerOsTavo::FillMatchesDialog() const
{
    std::vector<CMatch> list;
    // The rows are copies of the kept matches, in the map's order.
    list.reserve(matches.size());
    for (const auto& match : matches)
        list.push_back(match.second);
    return list;
}

void CServerOsTavo::ShowMatchesDialog()
{
    if (CDialogOsMatches* dialog = GetMatchesDialog())
        dialog->ShowWindow(SW_RESTORE);
}

void CServerOsTavo::OnHistory(const CMsgHistory& msg)
{
    ShowList(GetHistoryDialog(), msg.items);
}

// The matches window shows what the service keeps: a match past its bounds (logins too
// long, too many matches) is in the reply but gets no row.
void CServerOsTavo::OnMatch(const CMsgMatch& msg)
{
    ApplyMatchList(msg);
    // The client asks for the list itself at login: the window leaves the keyboard where
    // the user is.
    ShowList(GetMatchesDialog(), FillMatchesDialog(), QString(), SW_SHOWNOACTIVATE);
}

void CServerOsTavo::OnMatchDelta(const CMsgMatchDelta& msg)
{
    ApplyMatchDelta(msg);
    CDialogOsMatches* dialog = GetMatchesDialog();
    if (!dialog)
        return;
    // A removed match is taken out by the reply's record; an added one is shown only if the
    // service kept it, and then from the kept copy.
    if (!msg.plus)
        dialog->RemoveItem(msg.match);
    else if (const CMatch* kept = FindMatch(msg.match.id))
        dialog->AddItem(*kept);
}

void CServerOsTavo::OnRank(const CMsgGGRank& msg)
{
    // Rank and top share one window, so the title tells which list it shows.
    ShowList(GetTopDialog(), msg.items, QStringLiteral("Rank"));
}

void CServerOsTavo::OnStored(const CMsgStored& msg)
{
    ShowList(GetStoredDialog(), msg.items);
}

void CServerOsTavo::OnTop(const CMsgGGTop& msg)
{
    ShowList(GetTopDialog(), msg.items, QStringLiteral("Top"));
}

void CServerOsTavo::OnWho(const CMsgGGWho& msg)
{
    ShowList(GetWhoDialog(), msg.items);
}

// ---------------------------------------------------------------------------------
// Notices

void CServerOsTavo::SendToPane(const std::string& id, const std::string& text)
{
    // Notices for a game without a window are dropped.
    if (CTavoDoc* doc = FindPane(id))
        doc->AddComment(text);
}

void CServerOsTavo::OnAbortRequest(const CMsgGGAbortRequest& msg)
{
    SendToPane(msg.matchId, msg.text);
}

void CServerOsTavo::OnComment(const CMsgGGComment& msg)
{
    // The author's login, a colon and a blank come before the comment's text.
    SendToPane(msg.matchId, msg.author.login + ": " + msg.comment);
}

void CServerOsTavo::OnFatalTimeout(const CMsgGGFatalTimeout& msg)
{
    SendToPane(msg.matchId, msg.text);
}

void CServerOsTavo::OnRatingUpdate(const CMsgGGRatingUpdate& msg)
{
    // A rating notice names a match: it goes to the match's own window and to both windows of a
    // synchro match, to whichever of them exist.
    SendToPane(msg.matchId, msg.text);
    SendToPane(msg.matchId + ".0", msg.text);
    SendToPane(msg.matchId + ".1", msg.text);
}

void CServerOsTavo::OnTimeout(const CMsgGGTimeout& msg)
{
    SendToPane(msg.matchId, msg.text);
}

void CServerOsTavo::OnTrustViolation(const CMsgGGTrustViolation& msg)
{
    SendToPane(msg.matchId, msg.text);
}

void CServerOsTavo::OnUndoRequest(const CMsgGGUndoRequest& msg)
{
    SendToPane(msg.matchId, msg.text);
}

void CServerOsTavo::OnWatchDelta(const CMsgGGWatchDelta& msg)
{
    // Notices about a match the service does not know are dropped; for a synchro match the text
    // goes to both games' windows.
    const CMatch* match = FindMatch(msg.matchId);
    if (!match)
        return;
    if (match->matchType.kind == 's') {
        SendToPane(msg.matchId + ".0", msg.text);
        SendToPane(msg.matchId + ".1", msg.text);
    } else {
        SendToPane(msg.matchId, msg.text);
    }
}

void CServerOsTavo::OnFinger(const CMsgFinger& msg)
{
    // The finger text is shown in a message box run later rather than at once.
    AfxMessageBoxLater(ToQ(msg.text));
}

// ---------------------------------------------------------------------------------
// Requests

void CServerOsTavo::OnRequestDelta(const CMsgRequestDelta& msg)
{
    ApplyRequestDelta(msg);
    // A withdrawn request leaves an open dialog open; one not yet shown is dropped.
    if (!msg.plus || !connection || !msg.ConcernsLogin(*connection))
        return;
    // The deferred call holds its own copies of the id and the request.
    RunModal([this, id = msg.requestId, request = msg.request] { PutRequest(id, request); });
}

void CServerOsTavo::PutRequest(const std::string& id, const CRequest& request)
{
    // A request withdrawn before its question came up is skipped.
    if (!FindRequest(id))
        return;
    // Any request not rated 'S' gets the full request dialog.
    if (request.rated != 'S') {
        CDialogOsIncomingRequest dialog(request, this, id);
        dialog.DoModal();
        return;
    }
    // The continuation of a stored match is answered here, once.
    const QString question = LoadStringResource(IDS_CONTINUE_STORED)
                                 .arg(ToQ(request.players[0].login), ToQ(request.storedId));
    // The handle is copied before the box runs its own loop: if this object is destroyed while the
    // box is open, the copy is what tells so afterwards.
    const CServerOsTavoHandle self = m_handle;
    const int answer = AfxMessageBox(question, MB_YESNO, 0);
    // A question that the end of the session left unanswered sends nothing.
    if (!*self || !connection || !AfxGetApp()->CanAskUser())
        return;
    // Sends "accept" or "decline" followed by the request's id.
    Tell() << (answer == IDYES ? "accept " : "decline ") << id << '\n';
    connection->flush();
}

void CServerOsTavo::RunModal(std::function<void()> run)
{
    // Every deferred call checks the shared handle first, so one queued before the object was
    // destroyed does nothing.
    AfxRunModalLater([self = m_handle, run = std::move(run)] {
        if (*self)
            run();
    });
}
