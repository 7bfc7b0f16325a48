// The reader in xterm.js at 80x25, through a real pty: xterm.js's own buffer is read
// cell by cell (characters and colours) on the opening screen, the issue menu, the
// article menu and the viewer; keys go in as xterm.js's keyboard encodes them, mouse
// reports through xterm.js's own mouse encoder, with a person's timing; after the
// reader has ended, the terminal's modes must be as they were.
//
// Arguments: the reader, the folder of sample issues, the folder holding node_modules.
'use strict';

const fs = require('fs');
const os = require('os');
const path = require('path');

const [reader, examples, modules] = process.argv.slice(2).map((given) => path.resolve(given));
const requireModule = require('module').createRequire(path.join(modules, 'package.json'));
const { Terminal } = requireModule('@xterm/headless');
const pty = requireModule('node-pty');

const COLUMNS = 80, ROWS = 25;
const TIMEOUT_MS = 10000;

// The PC's sixteen colours, by attribute nibble.
const PC_RGB = [
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF,
];
// A PC colour number as the ANSI palette index that shows it (red and blue swap).
const ANSI_OF_PC = [0, 4, 2, 6, 1, 5, 3, 7, 8, 12, 10, 14, 9, 13, 11, 15];
// The nearest entries of the 256-colour cube or grey ramp, by PC colour.
const PALETTE_OF_PC = [16, 19, 34, 37, 124, 127, 130, 248, 240, 63, 83, 87, 203, 207, 227, 231];

// Cells whose colours are checked: screen, column, row (1-based), PC attribute.
const CELLS = [
    ['opening', 29, 2, 0x1E, "the title band's Q"],
    ['opening', 27, 7, 0x0F, "the picture's top edge"],
    ['opening', 30, 9, 0x0A, 'the C of the C> prompt in the picture'],
    ['opening', 6, 10, 0x2F, 'Programming'],
    ['opening', 66, 10, 0x4F, 'Edited'],
    ['opening', 28, 25, 0xE0, 'Press any key'],
    ['issue-menu', 29, 1, 0x4F, "the menu's title"],
    ['issue-menu', 23, 25, 0xE0, 'its footer'],
    ['issue-menu', 1, 5, 0x30, 'the background pattern'],
    ['issue-menu', 25, 5, 0x1E, "the frame's corner"],
    ['issue-menu', 27, 6, 0x4F, 'the entry under the bar'],
    ['issue-menu', 27, 7, 0x1F, 'the entry below it'],
    ['article-menu', 19, 23, 0x0E, "the entry's description"],
    ['article-menu', 19, 4, 0x4F, 'the entry under the bar'],
    ['viewer', 35, 1, 0x4F, "the issue's title"],
    ['viewer', 2, 2, 0x1E, "the frame's corner"],
    ['viewer', 5, 3, 0x1F, "the page's text"],
];

// ---- checks -------------------------------------------------------------------------

let failures = 0;
function note(text) { console.log(`  - ${text}`); }
function fail(text) {
    failures++;
    console.log(`FAIL: ${text}`);
}
function fatal(text, term) {
    console.log(`FAIL: ${text}`);
    if (term) console.log(`--- screen ---\n${screenText(term).join('\n')}`);
    process.exit(1);
}

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// ---- reading xterm.js's buffer --------------------------------------------------------

function rowText(term, row) {
    const line = term.buffer.active.getLine(row - 1);
    // Trailing blanks dropped, written or not, as a person reading the screen sees it.
    return line ? line.translateToString(true).trimEnd() : '';
}
function screenText(term) {
    const rows = [];
    for (let row = 1; row <= ROWS; row++) rows.push(rowText(term, row));
    return rows;
}

// One cell's character and colours: {mode: 'palette'|'rgb'|'default', value}.
function cellAt(term, column, row) {
    const cell = term.buffer.active.getLine(row - 1).getCell(column - 1);
    const colour = (isDefault, isPalette, isRgb, value) =>
        isDefault ? { mode: 'default', value: -1 }
            : isPalette ? { mode: 'palette', value }
                : { mode: 'rgb', value };
    return {
        ch: cell.getChars(),
        inverse: cell.isInverse() !== 0,
        fg: colour(cell.isFgDefault(), cell.isFgPalette(), cell.isFgRGB(), cell.getFgColor()),
        bg: colour(cell.isBgDefault(), cell.isBgPalette(), cell.isBgRGB(), cell.getBgColor()),
    };
}

function describeColour(colour) {
    if (colour.mode === 'rgb') return `rgb(${colour.value >> 16},${(colour.value >> 8) & 255},${colour.value & 255})`;
    return colour.mode === 'palette' ? `palette ${colour.value}` : 'default';
}

// How a PC attribute is expected in the session's colour mode (blinking is off, so
// the high nibble is a bright background).
function expectedLook(colours, attr) {
    if (colours === 'direct') {
        return { fg: { mode: 'rgb', value: PC_RGB[attr & 15] }, bg: { mode: 'rgb', value: PC_RGB[attr >> 4] } };
    }
    const index = colours === 'palette256' ? PALETTE_OF_PC : ANSI_OF_PC;
    return { fg: { mode: 'palette', value: index[attr & 15] }, bg: { mode: 'palette', value: index[attr >> 4] } };
}

function sameColour(a, b) { return a.mode === b.mode && a.value === b.value; }

function expectLook(term, colours, column, row, attr, what) {
    const cell = cellAt(term, column, row);
    const want = expectedLook(colours, attr);
    if (cell.inverse || !sameColour(cell.fg, want.fg) || !sameColour(cell.bg, want.bg)) {
        fail(`${what} (${column},${row}) '${cell.ch}': fg ${describeColour(cell.fg)} bg ${describeColour(cell.bg)}` +
             `${cell.inverse ? ' inverse' : ''}, expected fg ${describeColour(want.fg)} bg ${describeColour(want.bg)}`);
    }
}

// Only the background, for cells that may have been erased rather than written.
function expectBackground(term, colours, column, row, colour, what) {
    const cell = cellAt(term, column, row);
    const want = expectedLook(colours, colour << 4).bg;
    if (!sameColour(cell.bg, want)) fail(`${what} (${column},${row}): bg ${describeColour(cell.bg)}, expected ${describeColour(want)}`);
}

function expectScreenLooks(term, colours, screen) {
    for (const [name, column, row, attr, what] of CELLS) {
        if (name === screen) expectLook(term, colours, column, row, attr, `${screen}: ${what}`);
    }
}

async function waitFor(term, predicate, what, timeoutMs = TIMEOUT_MS) {
    const until = Date.now() + timeoutMs;
    while (!predicate()) {
        if (Date.now() > until) fatal(`never came: ${what}`, term);
        await sleep(20);
    }
}
const waitRow = (term, row, text) =>
    waitFor(term, () => rowText(term, row) === text, `row ${row} reading '${text}' (it reads '${rowText(term, row)}')`);
const waitRowStart = (term, row, text) =>
    waitFor(term, () => rowText(term, row).startsWith(text), `row ${row} beginning '${text}'`);
const waitScreenHas = (term, text) =>
    waitFor(term, () => screenText(term).some((line) => line.includes(text)), `'${text}' on the screen`);

// The issue menu's window grows open in steps: its entries come last.
const waitIssueMenuFilled = (term) =>
    waitFor(term, () => rowText(term, 6).includes('│ Quillory #1 ') && rowText(term, 20).includes('│ Quillory #15 '),
        'the issue menu filled');

// ---- input as xterm.js makes it -------------------------------------------------------

// The bytes xterm.js's keyboard handler sends for a key (its browser part is not in the
// headless package, so its table is followed here): cursor keys in the form the
// application asked for, modifiers as xterm's parameter 1 + shift 1 + alt 2 + ctrl 4.
function keyBytes(term, key) {
    const appCursor = term.modes.applicationCursorKeysMode;
    const [modifier, name] = key.startsWith('C-') ? [5, key.slice(2)] : [1, key];
    const cursor = { Up: 'A', Down: 'B', Right: 'C', Left: 'D', Home: 'H', End: 'F' };
    const tilde = { Insert: 2, Delete: 3, PageUp: 5, PageDown: 6 };
    if (name in cursor) {
        if (modifier > 1) return `\x1b[1;${modifier}${cursor[name]}`;
        return (appCursor ? '\x1bO' : '\x1b[') + cursor[name];
    }
    if (name in tilde) return modifier > 1 ? `\x1b[${tilde[name]};${modifier}~` : `\x1b[${tilde[name]}~`;
    const plain = { Enter: '\r', Escape: '\x1b', Space: ' ', Tab: '\t', Backspace: '\x7f', F1: '\x1bOP' };
    if (name in plain) return plain[name];
    if (modifier === 5 && /^[a-z]$/.test(name)) return String.fromCharCode(name.charCodeAt(0) - 96);
    if (name.length === 1) return name;
    throw new Error(`no key ${key}`);
}

// A key pressed as a person does: about 10 keys a second at most.
async function press(term, ...keys) {
    for (const key of keys) {
        term.input(keyBytes(term, key), true);
        await sleep(100);
    }
}

// xterm.js's mouse encoder (its core mouse service) reports in the protocol and
// encoding the program switched on; it is given cells, 1-based here.
const BUTTON = { left: 0, middle: 1, right: 2, none: 3, wheel: 4 };
const ACTION = { up: 0, down: 1, move: 32 };
function mouseEvent(term, button, action, column, row) {
    return term._core.coreMouseService.triggerMouseEvent({
        col: column - 1, row: row - 1, x: 0, y: 0, button: BUTTON[button], action: ACTION[action],
        ctrl: false, alt: false, shift: false,
    });
}
async function moveMouse(term, column, row) {
    if (!mouseEvent(term, 'none', 'move', column, row)) fail(`no motion report sent at ${column},${row}`);
    await sleep(60);
}
async function click(term, column, row, button = 'left', holdMs = 120) {
    await moveMouse(term, column, row);
    if (!mouseEvent(term, button, 'down', column, row)) fail(`no ${button} press reported at ${column},${row}`);
    await sleep(holdMs);
    if (!mouseEvent(term, button, 'up', column, row)) fail(`no ${button} release reported at ${column},${row}`);
    await sleep(250);
}
async function wheel(term, direction, column, row) {
    // A notch is one report; the wheel's "up" is xterm.js's action up.
    if (!mouseEvent(term, 'wheel', direction === 'down' ? 'down' : 'up', column, row)) {
        fail(`no wheel report at ${column},${row}`);
    }
    await sleep(200);
}

// ---- a session: the reader in a fresh xterm.js ------------------------------------------

function issueFolder() {
    const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'quillory-xterm-'));
    for (const name of fs.readdirSync(examples)) {
        if (/^QEX-\d+\.TXT$/.test(name)) fs.copyFileSync(path.join(examples, name), path.join(dir, name));
    }
    return dir;
}

function startSession(extraEnv) {
    const dir = issueFolder();
    const env = { ...process.env, TERM: 'xterm-256color', LANG: 'C.UTF-8', LC_ALL: 'C.UTF-8', ...extraEnv };
    for (const name of ['NO_COLOR', 'COLORTERM', 'TMUX', 'STY', 'QUILLORY_COLORS']) {
        if (!(name in extraEnv)) delete env[name];
    }
    const term = new Terminal({ cols: COLUMNS, rows: ROWS, allowProposedApi: true, scrollback: 0 });
    const fresh = { modes: { ...term.modes }, cursor: cursorState(term) };
    // The tty's modes before and after, written by the shell around the reader.
    const before = path.join(dir, 'stty.before'), after = path.join(dir, 'stty.after');
    const script = 'stty -g > "$1"; "$2"; rc=$?; stty -g > "$3"; exit $rc';
    const child = pty.spawn('/bin/sh', ['-c', script, 'sh', before, reader, after], {
        name: env.TERM, cols: COLUMNS, rows: ROWS, cwd: dir, env,
    });
    child.onData((data) => term.write(data));
    term.onData((data) => child.write(data));
    term.onBinary((data) => child.write(Buffer.from(data, 'binary')));
    const exited = new Promise((resolve) => child.onExit(({ exitCode }) => resolve(exitCode)));
    return { term, child, exited, fresh, dir, before, after };
}

// The cursor as the user sees it: a style the program never set is the terminal's own
// setting, which xterm.js keeps in its options.
function cursorState(term) {
    const core = term._core.coreService;
    const modes = core.decPrivateModes;
    return {
        hidden: core.isCursorHidden,
        style: modes.cursorStyle ?? term.options.cursorStyle ?? 'block',
        blink: modes.cursorBlink ?? term.options.cursorBlink ?? false,
    };
}

async function finish(session) {
    const { term, exited, fresh } = session;
    const code = await Promise.race([exited, sleep(TIMEOUT_MS).then(() => 'timeout')]);
    if (code === 'timeout') fatal('the reader did not end', term);
    if (code !== 0) fail(`the reader ended with ${code}`);
    await new Promise((resolve) => term.write('', resolve));
    if (term.buffer.active.type !== 'normal') fail('still on the alternate screen');
    const modes = term.modes;
    for (const name of Object.keys(fresh.modes)) {
        if (modes[name] !== fresh.modes[name]) fail(`mode ${name} is ${modes[name]}, was ${fresh.modes[name]}`);
    }
    if (term._core.coreMouseService.activeEncoding !== 'DEFAULT') fail('the SGR mouse encoding left on');
    const cursor = cursorState(term);
    if (cursor.hidden) fail('cursor left hidden');
    // The terminal description's own reset puts back xterm's steady block, which is
    // what xterm.js shows unless its user chose otherwise.
    if (cursor.style !== fresh.cursor.style || cursor.blink !== fresh.cursor.blink) {
        fail(`cursor left as ${cursor.style}${cursor.blink ? ', blinking' : ''}; it was ${fresh.cursor.style}` +
             `${fresh.cursor.blink ? ', blinking' : ''}`);
    }
    const ttyBefore = fs.readFileSync(session.before, 'utf8'), ttyAfter = fs.readFileSync(session.after, 'utf8');
    if (ttyBefore !== ttyAfter) fail(`tty modes changed: ${ttyBefore.trim()} -> ${ttyAfter.trim()}`);
    // What is written after the reader comes out in the terminal's own colours.
    await new Promise((resolve) => term.write('\r\nafter', resolve));
    const y = term.buffer.active.cursorY + 1;
    const look = cellAt(term, 1, y);
    if (look.ch !== 'a' || look.fg.mode !== 'default' || look.bg.mode !== 'default' || look.inverse) {
        fail(`text after the reader is not in the default colours: fg ${describeColour(look.fg)} bg ${describeColour(look.bg)}`);
    }
    fs.rmSync(session.dir, { recursive: true, force: true });
    term.dispose();
}

// ---- the journeys -------------------------------------------------------------------------

// Opening screen, issue menu, article menu and viewer in sixteen colours, by keys and by
// the mouse.
async function sixteenColours() {
    console.log('sixteen colours, TERM=xterm-256color');
    const session = startSession({ QUILLORY_COLORS: '16' });
    const { term } = session;

    await waitScreenHas(term, 'Press any key when ready');
    await waitScreenHas(term, 'Noreen Vasko');
    await waitRow(term, 7, '                          ▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄');
    await waitRow(term, 17, '                    █████████████ ═/═[──]═══ │ ======== ■ █');
    await waitRow(term, 19, '                    █▌▌▌▌▌▌▌▌▌▌██ ═/═[──]═══ │ ======== ■ █');
    if (term.buffer.active.type !== 'alternate') fail('the reader is not on the alternate screen');
    if (term.modes.mouseTrackingMode !== 'any') fail(`mouse tracking is '${term.modes.mouseTrackingMode}', not 'any'`);
    if (term._core.coreMouseService.activeEncoding !== 'SGR') fail('the SGR mouse encoding is not on');
    expectScreenLooks(term, 'sixteen', 'opening');
    for (let column = 1; column <= COLUMNS; column++) expectBackground(term, 'sixteen', column, 2, 1, 'the title band');
    note('opening screen: glyphs, colours as palette indices, the band across the row, modes');

    await press(term, 'Space');
    await waitRow(term, 1, '                            Quillory Selection Menu');
    await waitRow(term, 25, '                      Select the magazine you want to view');
    await waitScreenHas(term, '╒══════════════════════════════↑');
    await waitScreenHas(term, '╘══════════════════════════════↓');
    await waitIssueMenuFilled(term);
    expectScreenLooks(term, 'sixteen', 'issue-menu');
    // The driver's pointer starts in the middle, but the mouse has not been touched:
    // only the terminal's own pointer may be seen.
    expectBackground(term, 'sixteen', 41, 13, 1, 'the middle before the mouse moved (no pointer)');
    note('issue menu: frame with scroll marks, colours, no pointer of ours yet');

    // The list keeps the pointer inside its window; there it shows over an entry.
    await moveMouse(term, 30, 15);
    await waitFor(term, () => sameColour(cellAt(term, 30, 15).bg, { mode: 'palette', value: ANSI_OF_PC[6] }),
        'the pointer over Quillory #10 at 30,15');
    expectLook(term, 'sixteen', 30, 15, 0x1F ^ 0x77, 'the pointer over an entry');
    if (cellAt(term, 30, 15).ch !== 'l') fail(`the pointer changed the character under it to '${cellAt(term, 30, 15).ch}'`);
    expectBackground(term, 'sixteen', 41, 13, 1, 'the middle after the mouse moved');
    note('the pointer appears where the mouse was reported, its cell inverted by the masks');

    // A short click on an entry moves the bar there (a longer one would open it); the
    // wheel moves the bar by one.
    await click(term, 30, 9, 'left', 50);
    await waitFor(term, () => sameColour(cellAt(term, 27, 9).bg, { mode: 'palette', value: ANSI_OF_PC[4] }),
        'the bar on Quillory #4 after a click');
    expectLook(term, 'sixteen', 27, 6, 0x1F, 'Quillory #1 after the bar left it');
    await moveMouse(term, 50, 18);  // away from the cells checked below
    await wheel(term, 'up', 50, 18);
    await wheel(term, 'up', 50, 18);
    await wheel(term, 'up', 50, 18);
    await waitFor(term, () => sameColour(cellAt(term, 27, 6).bg, { mode: 'palette', value: ANSI_OF_PC[4] }),
        'the bar back on Quillory #1 after three notches up');
    expectLook(term, 'sixteen', 27, 9, 0x1F, 'Quillory #4 after the bar left it');
    note('mouse: a click moves the bar, the wheel moves it a notch at a time');

    await press(term, 'Enter');
    await waitRow(term, 25, '                     Select article/review you want to view');
    await waitRow(term, 1, '                                  Quillory #1');
    await waitScreenHas(term, '░ Article, list, or other points of interest ░');
    await moveMouse(term, 70, 20);
    expectScreenLooks(term, 'sixteen', 'article-menu');
    await press(term, 'Down', 'Down');
    await waitScreenHas(term, '░ Book or magazine review or description ░');
    await press(term, 'Up', 'Up', 'Enter');
    note('article menu: Down, Up, Enter as xterm.js sends them');

    const line76 = '═'.repeat(76);
    await waitRowStart(term, 3, "░│  ~ From the Editor's Desk");
    await waitRow(term, 2, `░╒${line76}↑░`);
    await waitRow(term, 24, `░╘${line76}↓░`);
    await waitRow(term, 25, '      Use keypad/mouse points to scroll - Esc/right mouse button to exit');
    expectScreenLooks(term, 'sixteen', 'viewer');
    expectLook(term, 'sixteen', 7, 25, 0xE0, 'the help line');
    await press(term, 'Down');
    await waitRowStart(term, 23, '░│      1. Read the whole thread before you answer the first message.');
    await press(term, 'PageDown');
    await waitRowStart(term, 3, '░│      2. Quote only the line you answer, not the whole letter.');
    await press(term, 'C-PageDown');
    await waitRowStart(term, 3, '░│  ^ Review: Byte-Sized Monthly, spring issue');
    await waitRowStart(term, 23, '░│     -- end of Quillory #1 --');
    await press(term, 'PageUp');
    await waitRowStart(term, 3, '░│     The weak spot is the last chapter on file transfer protocols, which');
    await press(term, 'C-PageUp');
    await waitRowStart(term, 3, '░│  <> QUILLORY #1 -- the disk magazine of the Lantern Hollow BBS');
    note('viewer: Down, PgDn, Ctrl-PgDn, PgUp, Ctrl-PgUp');

    await wheel(term, 'down', 40, 12);
    await waitRowStart(term, 3, '░│     ════');
    await wheel(term, 'up', 40, 12);
    await waitRowStart(term, 3, '░│  <> QUILLORY');
    await click(term, 79, 24);
    await waitFor(term, () => !rowText(term, 3).startsWith('░│  <> QUILLORY'), 'the page scrolled by a click on ↓');
    await click(term, 79, 2, 'left', 300);
    await waitRowStart(term, 3, '░│  <> QUILLORY');
    await click(term, 40, 12, 'right', 100);
    await waitRow(term, 25, '                     Select article/review you want to view');
    note('viewer mouse: wheel a line a notch, ↓ and ↑ scroll, the right button leaves');

    await press(term, 'Escape');
    await waitRow(term, 1, '                            Quillory Selection Menu');
    await press(term, 'Escape');
    await finish(session);
    note('after Esc: exit code 0, normal screen, mouse off, cursor shown, modes and tty as before');
}

// Direct colour: the PC's exact RGB on the opening screen and the issue menu.
async function directColour() {
    console.log('direct colour, TERM=xterm-256color COLORTERM=truecolor');
    const session = startSession({ COLORTERM: 'truecolor', QUILLORY_COLORS: 'direct' });
    const { term } = session;
    await waitScreenHas(term, 'Press any key when ready');
    await waitScreenHas(term, 'Noreen Vasko');
    const band = cellAt(term, 29, 2), prompt = cellAt(term, 28, 25);
    if (!sameColour(band.bg, { mode: 'rgb', value: 0x0000AA })) fail(`the band is ${describeColour(band.bg)}, not rgb(0,0,170)`);
    if (!sameColour(prompt.bg, { mode: 'rgb', value: 0xFFFF55 })) fail(`the prompt is on ${describeColour(prompt.bg)}, not rgb(255,255,85)`);
    expectScreenLooks(term, 'direct', 'opening');
    for (let column = 1; column <= COLUMNS; column++) expectBackground(term, 'direct', column, 2, 1, 'the title band');
    note('opening screen: the band (0,0,170), the prompt (255,255,85)');
    await press(term, 'Space');
    await waitRow(term, 1, '                            Quillory Selection Menu');
    await waitIssueMenuFilled(term);
    const pattern = cellAt(term, 1, 5);
    if (!sameColour(pattern.bg, { mode: 'rgb', value: 0x00AAAA })) fail(`the pattern is on ${describeColour(pattern.bg)}, not rgb(0,170,170)`);
    expectScreenLooks(term, 'direct', 'issue-menu');
    note('issue menu: the pattern (0,170,170)');
    await press(term, 'Escape');
    await finish(session);
    note('after Esc: the terminal as it was, the cursor style included');
}

// 256 colours without direct colour: each PC colour as its nearest palette entry past
// the sixteen a theme sets.
async function paletteColours() {
    console.log('256 colours, TERM=xterm-256color');
    const session = startSession({});
    const { term } = session;
    await waitScreenHas(term, 'Press any key when ready');
    await waitScreenHas(term, 'Noreen Vasko');
    expectScreenLooks(term, 'palette256', 'opening');
    for (let column = 1; column <= COLUMNS; column++) expectBackground(term, 'palette256', column, 2, 1, 'the title band');
    note('opening screen: the band palette 19 (0,0,175), the prompt 227 (255,255,95)');
    await press(term, 'Space');
    await waitRow(term, 1, '                            Quillory Selection Menu');
    await waitIssueMenuFilled(term);
    expectScreenLooks(term, 'palette256', 'issue-menu');
    note('issue menu: the pattern palette 37 (0,175,175)');
    await press(term, 'Escape');
    await finish(session);
    note('after Esc: the terminal as it was');
}

(async () => {
    await sixteenColours();
    await directColour();
    await paletteColours();
    if (failures > 0) {
        console.log(`${failures} check(s) failed`);
        process.exit(1);
    }
    console.log('PASS');
    process.exit(0);
})().catch((error) => {
    console.log(`FAIL: ${error.stack || error}`);
    process.exit(1);
});
