"""The board as the end-to-end and the page tests see it: where a settled tile's centre
lies in the scene (and in a window showing the scene at any scale and place), a place read
back from a scene position, the groups of joined tiles of one colour, and the board once a
group is gone. A board is a dict of places (column 1 to 9, row 0 at the bottom to 12) to
a colour (any value; None for an empty place, a string starting with "?" for a place that
could not be read, which join nothing)."""

WIDTH = 600
HEIGHT = 800

# The board: columns 1 to 9, rows 0 (bottom) to 12; a settled tile's centre.
TILE_SIZE = 55
BOARD_SHIFT = 13.75
COLUMNS = range(1, 10)
ROWS = range(0, 13)


def tile_centre(column, row, scale=1.0, origin=(0, 0)):
    """The pixel at the centre of a settled tile of the board, in a window showing the
    600 x 800 scene `scale` times its size with its top-left corner at `origin`."""
    return (origin[0] + int((column * TILE_SIZE - BOARD_SHIFT) * scale),
            origin[1] + int((HEIGHT - 0.65 * TILE_SIZE - row * TILE_SIZE) * scale))


def place_at(x, y):
    """The place (column, row) of the settled tile whose centre is at scene position (x, y)."""
    return round((x + BOARD_SHIFT) / TILE_SIZE), round((HEIGHT - 0.65 * TILE_SIZE - y) / TILE_SIZE)


def neighbours(place):
    c, r = place
    for other in ((c - 1, r), (c + 1, r), (c, r - 1), (c, r + 1)):
        if other[0] in COLUMNS and other[1] in ROWS:
            yield other


def _joins(colour):
    return colour is not None and not (isinstance(colour, str) and colour.startswith("?"))


def groups(board):
    """Every set of two or more joined places of one colour."""
    seen, found = set(), []
    for start in board:
        if start in seen or not _joins(board[start]):
            continue
        group, todo = {start}, [start]
        while todo:
            for other in neighbours(todo.pop()):
                if other not in group and board.get(other) == board[start]:
                    group.add(other)
                    todo.append(other)
        seen |= group
        if len(group) > 1:
            found.append(group)
    return found


def after_clear(board, group):
    """The board once the group is gone and the tiles above it have fallen."""
    expected = {}
    for c in COLUMNS:
        left = [board[c, r] for r in ROWS if (c, r) not in group]
        for r in ROWS:
            expected[c, r] = left[r] if r < len(left) else None
    return expected


def board_text(board):
    """The board as text, the top row first: a colour's first letter, "." for an empty
    place, "?" for one not read."""
    letters = []
    for r in reversed(ROWS):
        line = ""
        for c in COLUMNS:
            place = board[c, r]
            line += "." if place is None else ("?" if place.startswith("?") else place[0])
        letters.append(line)
    return "/".join(letters)
