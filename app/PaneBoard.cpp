/*
 * Draws one game's board in a pane and turns clicks on it into moves. Draw lays the grid (square
 * or octagonal), then a disc for each square that is on the board, then the optional last-move,
 * next-move and legal-move marks that the app's settings switch on. Every square is placed through
 * GetSquareRect, which splits the pane's width and height with MulDiv so that squares tile without
 * gaps. Update repaints for the document hints that change what is shown and ignores the rest.
 * OnClickHere either steps a replay forward or, on the user's own turn, checks the clicked square
 * and sends it to the document, asking for komi first when the document needs it.
 */
#include "PaneBoard.h"

#include "DialogGetKomi.h"
#include "PaneFrameAndBoard.h"
#include "Tavo.h"
#include "TavoDoc.h"
#include "TavoView.h"

#include <climits>

namespace {

constexpr COLORREF kLastMoveMark = 0x00FF0000;
constexpr COLORREF kNextMoveMark = 0x0000FF00;
constexpr COLORREF kLegalMovePen = 0x008080FF;
// What a disc leaves of its square on each side.
constexpr int kDiscMargin = 4;
// The side of the dots on the grid.
constexpr int kDot = 5;

// A square that a mark may show: not a pass, and on the board (a move read from a file
// may lie far off it, or on a cut corner of the octagon).
bool IsMarkable(const COsBoard& board, const COsMove& move)
{
    return !move.fPass && board.GetSquare(move.row, move.col) != COsBoard::kDead;
}

} // namespace

int CPaneBoard::MulDiv(int a, int b, int c)
{
    if (c == 0)
        return -1;
    // MulDiv(3, 400, 8) multiplies to 1200 and divides to 150; MulDiv(-1, 7, 2) gives -3, since
    // the division truncates toward zero.
    const long long quotient = static_cast<long long>(a) * b / c;
    return quotient < INT_MIN || quotient > INT_MAX ? -1 : int(quotient);
}

COsMove CPaneBoard::SquareAt(int x, int y, int n)
{
    // Row comes from y and column from x, each scaled by n over the board side: a point at half
    // the side on an 8-square board falls in row or column 4.
    return COsMove(y * n / CPaneFrameAndBoard::kBoardSide, x * n / CPaneFrameAndBoard::kBoardSide);
}

CPoint CPaneBoard::GetSquareEdge(int row, int col, int n) const
{
    // Edges come from the same MulDiv split as the grid lines, so a square's corner lies exactly
    // on a drawn line: with a width of 100 and n of 8, column 3 starts at 37.
    return CPoint(MulDiv(col, Width(), n), MulDiv(row, Height(), n));
}

CRect CPaneBoard::GetSquareRect(int row, int col, int n) const
{
    const CPoint topLeft = GetSquareEdge(row, col, n);
    // The far corner is the next square's top-left corner, so neighbouring rectangles share edges
    // and rounding leaves no gap: on a width of 100 with n of 8, column 3 spans 37 to 50.
    const CPoint bottomRight = GetSquareEdge(row + 1, col + 1, n);
    return CRect(topLeft.x, topLeft.y, bottomRight.x, bottomRight.y);
}

void CPaneBoard::Update(LPARAM hint)
{
    // Hints that change the position, the options or the style repaint the pane; idle, echo, end
    // and comment hints leave it as it is, and any other value trips the assertion in debug
    // builds.
    switch (hint) {
    case CTavoDoc::kHintLoaded:
    case CTavoDoc::kHintJoined:
    case CTavoDoc::kHintMove:
    case CTavoDoc::kHintOptions:
    case CTavoDoc::kHintStyle:
    case CTavoDoc::kHintStart:
    case CTavoDoc::kHintBack:
    case CTavoDoc::kHintForward:
    case CTavoDoc::kHintCurrent:
    // Detached, the game is no longer the user's to play: the crosses become rings.
    case CTavoDoc::kHintDetached:
        Invalidate(FALSE, FALSE);
        break;
    case CTavoDoc::kHintIdle:
    case CTavoDoc::kHintEcho:
    case CTavoDoc::kHintEnded:
    case CTavoDoc::kHintComments:
        break;
    default:
        ASSERT(false);
        break;
    }
}

void CPaneBoard::Draw(CDC* dc)
{
    if (!IsGameUpdated())
        return;
    CBoardStyle* style = TavoApp()->GetBoardStyle();
    const COsBoard& board = GetPosition().board;
    const int n = board.bt.size;
    if (n <= 0)
        return; // a record without a board
    if (board.bt.fOctagon)
        DrawGridOctagon(dc, style);
    else
        DrawGridSquare(dc, style);

    for (int r = 0; r < n; ++r)
        for (int c = 0; c < n; ++c) {
            // DrawDisc is called for empty squares too; each disc rectangle is inset by
            // kDiscMargin on every side, so a 40-pixel square gets a 32-pixel disc.
            CRect rect = GetSquareRect(r, c, n);
            rect.DeflateRect(kDiscMargin, kDiscMargin);
            const char square = board.GetSquare(r, c);
            if (square == COsBoard::kDead) {
                ASSERT(board.bt.fOctagon);
                continue;
            }
            ASSERT(square == COsBoard::kBlack || square == COsBoard::kWhite || square == COsBoard::kEmpty);
            DrawDisc(dc, square, rect);
        }

    const CTavoApp* app = TavoApp();
    const CGameLive* game = GetGame();
    const int index = GetMoveIndex();
    const int moves = int(game->moves.size());
    // The last move is the one before the current index, so it exists only for an index from 1 up
    // to the number of moves; the next move sits at the index itself and exists only while the
    // index is below that count. At index 0 of a 10-move game only the next mark, move 0, is
    // drawn.
    if (app->fShowLastMove && index != 0 && index <= moves) {
        const COsMove& last = game->moves[size_t(index - 1)].move;
        if (IsMarkable(board, last))
            DrawMark(dc, last.row, last.col, n, kLastMoveMark);
    }
    if (app->fShowNextMove && index < moves) {
        const COsMove& next = game->moves[size_t(index)].move;
        if (IsMarkable(board, next))
            DrawMark(dc, next.row, next.col, n, kNextMoveMark);
    }
    // Legal-move marks come after the discs and the move marks, so they lie on top.
    if (app->fShowValidMoves)
        DrawLegalMoves(dc);
    dc->SetBkColor(style->crBackground);
}

void CPaneBoard::DrawGridSquare(CDC* dc, CBoardStyle* style)
{
    const int n = GetPosition().board.bt.size;
    // The board area is filled in pane coordinates before the viewport origin moves; the lines
    // after it are drawn relative to the board's top-left corner.
    FillRect(dc, kTexture, style->crBoard);
    dc->SetViewportOrg(GetOrigin());
    const int w = Width();
    const int h = Height();
    // n + 1 lines each way frame n squares: 9 lines for an 8-square board.
    for (int k = 0; k <= n; ++k) {
        const int y = MulDiv(k, h, n);
        const int x = MulDiv(k, w, n);
        dc->MoveTo(0, y);
        dc->LineTo(w, y);
        dc->MoveTo(x, 0);
        dc->LineTo(x, h);
    }
    // The dots sit on the crossings 2 and n-2 in both directions, so at 2 and 6 on an 8-square
    // board; the 5-pixel dot starts 2 pixels before the crossing so that it is centred on it.
    for (const int a : {2, n - 2})
        for (const int b : {2, n - 2}) {
            const CPoint at = GetSquareEdge(b, a, n);
            dc->FillSolidRect(at.x - 2, at.y - 2, kDot, kDot, style->crFrame);
        }
}

void CPaneBoard::DrawGridOctagon(CDC* dc, CBoardStyle* style)
{
    const int n = GetPosition().board.bt.size;
    const int w = Width();
    const int h = Height();
    const CPoint origin = GetOrigin();
    // The full-width band, the middle square and the full-height band: together the
    // squares that are on the board.
    CRect areas[] = {
        CRect(0, MulDiv(2, h, n), w, MulDiv(n - 2, h, n)),
        CRect(MulDiv(1, w, n), MulDiv(1, h, n), MulDiv(n - 1, w, n), MulDiv(n - 1, h, n)),
        CRect(MulDiv(2, w, n), 0, MulDiv(n - 2, w, n), h),
    };
    for (CRect& area : areas) {
        // The areas are offset by hand because the viewport origin is set only after they are
        // drawn.
        area.OffsetRect(origin);
        DrawRect(dc, kTexture, style->crBoard, area);
    }
    dc->SetViewportOrg(origin);
    for (int k = 0; k <= n; ++k) {
        const int j = (k == 0 || k == n) ? 2 : (k == 1 || k == n - 1) ? 1 : 0;
        dc->MoveTo(MulDiv(j, w, n), MulDiv(k, h, n));
        dc->LineTo(MulDiv(n - j, w, n), MulDiv(k, h, n));
        dc->MoveTo(MulDiv(k, w, n), MulDiv(j, h, n));
        dc->LineTo(MulDiv(k, w, n), MulDiv(n - j, h, n));
    }
    // The dots go one crossing further in than on the square board, at 3 and n-3.
    for (const int a : {3, n - 3})
        for (const int b : {3, n - 3}) {
            const CPoint at = GetSquareEdge(b, a, n);
            dc->FillSolidRect(at.x - 2, at.y - 2, kDot, kDot, style->crFrame);
        }
}

void CPaneBoard::DrawMark(CDC* dc, int row, int col, int n, COLORREF colour)
{
    CRect rect = GetSquareRect(row, col, n);
    // An eighth of the square's side: the mark starts an eighth in and ends six eighths before the
    // far edge, so a 40-pixel square gets a 5-pixel mark 5 pixels from its corner.
    const int d = rect.Width() >> 3;
    const int e = rect.Height() >> 3;
    rect.left += d;
    rect.top += e;
    rect.right -= 6 * d;
    rect.bottom -= 6 * e;
    dc->FillSolidRect(rect, colour);
}

void CPaneBoard::DrawLegalMoves(CDC* dc)
{
    const COsBoard& board = GetPosition().board;
    const int n = board.bt.size;
    const std::vector<COsMove> moves = board.LegalMoves();
    CPen pen(PS_SOLID, 1, kLegalMovePen);
    // The null brush leaves boxes and rings hollow; the old pen and brush are put back at the end.
    CPen* oldPen = dc->SelectObject(&pen);
    CGdiObject* oldBrush = dc->SelectStockObject(NULL_BRUSH);
    ASSERT(oldPen != nullptr && oldBrush != nullptr);

    // A cross where the user is to move, a box in the user's game on the opponent's
    // turn, a ring in a game the user only watches (or one from a file).
    enum { kCross, kBox, kRing } mark = kRing;
    const CGameLive* game = GetGame();
    // The side to move is passed as 1 for black and 0 for white.
    if (game->IsMe(board.fBlackMove ? 1 : 0))
        mark = kCross;
    else if (game->IsPlaying())
        mark = kBox;

    for (const COsMove& move : moves) {
        if (move.fPass)
            continue;
        CRect box = GetSquareRect(move.row, move.col, n);
        // Three eighths come off each side, leaving a quarter: a 40-pixel square gives a 10-pixel
        // mark at its centre.
        const int dx = box.Width() * 3 / 8;
        const int dy = box.Height() * 3 / 8;
        box.DeflateRect(dx, dy);
        switch (mark) {
        case kCross:
            dc->MoveTo(box.left + 1, box.top + 1);
            dc->LineTo(box.right, box.bottom);
            dc->MoveTo(box.left + 1, box.bottom - 1);
            dc->LineTo(box.right, box.top);
            break;
        case kBox:
            dc->Rectangle(box);
            break;
        case kRing:
            dc->Ellipse(box);
            break;
        }
    }
    if (oldBrush)
        dc->SelectObject(oldBrush);
    if (oldPen)
        dc->SelectObject(oldPen);
}

void CPaneBoard::OnClickHere(UINT flags, int x, int y)
{
    (void)flags;
    CTavoView* view = GetView();
    // A click on a replay that is not following the game steps one move forward instead of
    // playing.
    if (!IsFollowing()) {
        view->UpdatePanes(CTavoDoc::kHintForward);
        return;
    }
    CTavoDoc* doc = GetDocument();
    if (!doc || !doc->IsMyTurn())
        return;
    const COsBoard& board = GetPosition().board;
    const int n = board.bt.size;
    if (n <= 0)
        return;
    COsMove move; // a pass, when the side to move has no move
    // With no legal move the click's place does not matter and the pass is sent; otherwise a click
    // on a square that is not legal does nothing.
    if (board.MoverHasLegalMove()) {
        move = SquareAt(x, y, n);
        if (!board.IsLegal(move))
            return;
    }
    // No move is sent once the game has a result or while the document cannot send.
    if (doc->result.kind != CGGResult::kUnknown || !doc->CanSendMove())
        return;
    // A cancelled komi dialog sends nothing; otherwise its komi goes with the move, and 0.0 is
    // sent when no komi is needed.
    if (doc->NeedsKomi()) {
        CDialogGetKomi dialog;
        if (dialog.DoModal() != IDOK)
            return;
        doc->SendMove(move, dialog.m_dKomi);
    } else {
        doc->SendMove(move, 0.0);
    }
}
