// The input scripts the page's tests play, built as the native tests build
// theirs: the menu bar, menu items, boxes and the canvas by their places on
// the 640 x 480 screen.
'use strict';

const click = (x, y, button = 'left') => `click ${x} ${y} ${button}\n`;
const move = (x, y) => `move ${x} ${y}\nwait 20\n`;
const drag = (x1, y1, x2, y2, steps = 10) => `drag ${x1} ${y1} ${x2} ${y2} left ${steps}\n`;
const key = (k) => `key ${k}\n`;
const shot = (name) => `wait 30\nsnap ${name}\n`;
const shotCursor = (name) => `wait 30\nsnapcursor ${name}\n`;

// Pop-up lists: left, top, width; item k in the middle of its band.
const FILE_MENU = { L: 3, T: 60, W: 110 };
const EDIT_MENU = { L: 70, T: 60, W: 110 };
const LINE_TYPE_MENU = { L: 130, T: 60, W: 110 };
const TOOLS_MENU = { L: 180, T: 60, W: 110 };
const BRUSH_MENU = { L: 280, T: 100, W: 110 };
const SHAPES_MENU = { L: 250, T: 120, W: 100 };
const item = (m, k) => click(m.L + m.W / 2, m.T + 22 + 35 * (k - 1));
// Menu-bar button k (1 File ... 8).
const bar = (k, button = 'left') => click(55 + 70 * (k - 1), 30, button);
const file = (k) => bar(1) + item(FILE_MENU, k);
const edit = (k) => bar(2) + item(EDIT_MENU, k);
const lineType = (k) => edit(1) + item(LINE_TYPE_MENU, k);
const tools = (k) => bar(3) + item(TOOLS_MENU, k);
const brush = (k) => tools(2) + item(BRUSH_MENU, k);
const shape = (k) => tools(3) + item(SHAPES_MENU, k);
// A palette colour: left the drawing colour, right the background's.
const colour = (x, y, button = 'left') => click(x, y, button);

const yes = () => click(227, 235);
const onlyButton = () => click(262, 235);
const closeMessage = () => key('Enter');
// Empties the text field, types Name and Enter.
const answer = (name) => key('Backspace').repeat(25) + `type ${name}\n` + key('Enter');
// Leaves through File, Exit, 确定 and a key on the farewell screen.
const exit = () => file(7) + yes() + shot('farewell.png') + key('x');

// Every tool and line type on the canvas (21, 86)-(617, 397).
const drawing = () =>
  move(600, 20) +
  tools(1) + drag(40, 100, 200, 160) +
  colour(370, 449) + brush(1) + drag(60, 200, 250, 220, 8) +
  brush(2) + drag(60, 240, 250, 260, 8) +
  brush(3) + drag(60, 280, 250, 300, 8) +
  colour(270, 449) + shape(1) + click(320, 250) + click(350, 250, 'right') +
  shape(2) + shot('no-ellipse.png') + closeMessage() +
  colour(420, 419) + shape(3) + drag(380, 110, 480, 190) +
  shape(4) + drag(100, 330, 520, 380) +
  lineType(3) + shape(4) + drag(100, 350, 520, 330) +
  lineType(5) + shape(3) + drag(500, 220, 600, 300) +
  lineType(4) + colour(520, 449, 'right') +
  move(600, 20) + shot('drawn.png');

module.exports = { click, move, drag, key, shot, shotCursor, FILE_MENU, item, bar, file, edit, lineType, tools, brush,
  shape, colour, yes, onlyButton, closeMessage, answer, exit, drawing };
