// The mouse and touch screen as a PC mouse driver sees them. The driver counts in
// virtual pixels, 8 to a cell both ways (640 by 200 on the 80 by 25 screen); the canvas
// has 8 by 16 pixels a cell, so a canvas row of pixels is half a virtual one.
var QuilloryPointer = (function () {
  'use strict';

  const UP = 0x4800, DOWN = 0x5000, LEFT = 0x4B00, RIGHT = 0x4D00;
  const WHEEL_NOTCH = 100;       // pixels of wheel movement one notch stands for
  const TAP_SLOP = 10;           // CSS pixels a finger may wander and still tap
  const TAP_MS = 500;
  const LONG_PRESS_MS = 500;    // a finger held this long, and still, is the right button

  // A point in CSS pixels to the driver's virtual pixels, given the canvas's box.
  function virtualPosition(clientX, clientY, box) {
    const x = Math.floor((clientX - box.left) * 640 / box.width);
    const y = Math.floor((clientY - box.top) * 400 / box.height / 2);
    return [x, y];
  }

  // Browser buttons (1 left, 2 right, 4 middle) are already the driver's bits.
  function driverButtons(buttons) { return buttons & 7; }

  // Wheel movement to notches: each notch is one Up or Down, a slow trackpad adds up
  // to one; a turn of direction starts afresh.
  function wheelNotches(state, deltaY, deltaMode) {
    const pixels = deltaMode === 1 ? deltaY * 33 : deltaMode === 2 ? deltaY * 400 : deltaY;
    if (Math.sign(pixels) !== Math.sign(state.wheel)) state.wheel = 0;
    state.wheel += pixels;
    const keys = [];
    while (Math.abs(state.wheel) >= WHEEL_NOTCH / 2) {
      keys.push(state.wheel > 0 ? DOWN : UP);
      state.wheel -= Math.sign(state.wheel) * WHEEL_NOTCH;
    }
    return keys;
  }

  // Shift with the wheel, notches as Left and Right. Browsers give its movement as
  // deltaX (most) or deltaY.
  function sidewaysNotches(state, deltaX, deltaY, deltaMode) {
    return wheelNotches(state, deltaX || deltaY, deltaMode).map((key) => (key === DOWN ? RIGHT : LEFT));
  }

  // Attaches the handlers. post(kind, a, b, c): kind 'mouse' (buttons, x, y) or 'key' (word).
  // timers: { setTimeout, clearTimeout }, the window's unless a test gives its own.
  // select(fromX, fromY, toX, toY), in CSS pixels: a finger held and then drawn along
  // selects the screen's text between the two points instead of pressing a button.
  function attach(canvas, post, cellHeight, timers = window, select = null) {
    const state = { wheel: 0, touch: null, buttons: 0, x: 0, y: 0 };
    const position = (e) => virtualPosition(e.clientX, e.clientY, canvas.getBoundingClientRect());

    function onPointer(e) {
      if (e.pointerType === 'touch') return;
      [state.x, state.y] = position(e);
      state.buttons = e.type === 'pointercancel' ? 0 : driverButtons(e.buttons);
      post('mouse', state.buttons, state.x, state.y);
      if (e.type === 'pointerdown') {
        canvas.focus();
        canvas.setPointerCapture(e.pointerId);
        e.preventDefault();
      }
    }
    canvas.addEventListener('pointerdown', onPointer);
    canvas.addEventListener('pointermove', onPointer);
    canvas.addEventListener('pointerup', onPointer);
    canvas.addEventListener('pointercancel', onPointer);
    // A window left with a button down never hears of its release.
    window.addEventListener('blur', () => {
      if (state.buttons === 0) return;
      state.buttons = 0;
      post('mouse', 0, state.x, state.y);
    });
    canvas.addEventListener('contextmenu', (e) => e.preventDefault());
    canvas.addEventListener('wheel', (e) => {
      if (e.shiftKey) return;  // sideways, below
      e.preventDefault();
      for (const key of wheelNotches(state, e.deltaY, e.deltaMode)) post('key', key);
    }, { passive: false });
    // Shift with the wheel over the screen moves the viewer sideways. While Shift is held
    // the screen's text layer takes the mouse, so the wheel is heard wherever it lands
    // and kept when it lands on the canvas's box.
    document.addEventListener('wheel', (e) => {
      if (!e.shiftKey) return;
      const box = canvas.getBoundingClientRect();
      if (e.clientX < box.left || e.clientX >= box.right || e.clientY < box.top || e.clientY >= box.bottom) return;
      e.preventDefault();
      for (const key of sidewaysNotches(state, e.deltaX, e.deltaY, e.deltaMode)) post('key', key);
    }, { passive: false });

    // Touch: a tap is a left click where the finger was; a finger held still and lifted
    // is a right click, and held and then drawn along it selects text (so the right
    // click waits for the lift, when the two can be told apart); a vertical swipe
    // scrolls by one line for each cell height the finger travels. Two fingers are the
    // browser's: pinch zoom and panning stay possible.
    const clearHold = (s) => { if (s && s.hold) timers.clearTimeout(s.hold); };
    canvas.addEventListener('touchstart', (e) => {
      clearHold(state.touch);
      if (e.touches.length !== 1) { state.touch = null; return; }
      e.preventDefault();
      const t = e.touches[0];
      const s = state.touch = { x: t.clientX, y: t.clientY, lastY: t.clientY, at: e.timeStamp, swiped: false,
                                held: false, hold: 0 };
      s.hold = timers.setTimeout(() => {
        s.hold = 0;
        if (s.swiped || state.touch !== s) return;
        s.held = true;
      }, LONG_PRESS_MS);
    }, { passive: false });
    canvas.addEventListener('touchmove', (e) => {
      const s = state.touch;
      if (!s || e.touches.length !== 1) return;
      e.preventDefault();
      const t = e.touches[0];
      const moved = Math.abs(t.clientY - s.y) > TAP_SLOP || Math.abs(t.clientX - s.x) > TAP_SLOP;
      if (s.held) {
        if (moved && select) s.selecting = true;
        if (s.selecting) select(s.x, s.y, t.clientX, t.clientY);
        return;
      }
      if (moved) s.swiped = true;
      const step = cellHeight();
      while (Math.abs(t.clientY - s.lastY) >= step) {
        const up = t.clientY < s.lastY;   // the finger pushes the text up: read on
        post('key', up ? DOWN : UP);
        s.lastY += up ? -step : step;
      }
    }, { passive: false });
    canvas.addEventListener('touchend', (e) => {
      const s = state.touch;
      if (!s) return;
      e.preventDefault();
      clearHold(s);
      state.touch = null;
      const [x, y] = virtualPosition(s.x, s.y, canvas.getBoundingClientRect());
      if (s.held) {
        if (s.selecting) return;
        post('mouse', 2, x, y);
        post('mouse', 0, x, y);
        return;
      }
      if (s.swiped || e.timeStamp - s.at > TAP_MS) return;
      post('mouse', 1, x, y);
      post('mouse', 0, x, y);
    }, { passive: false });
    canvas.addEventListener('touchcancel', () => {
      const s = state.touch;
      clearHold(s);
      state.touch = null;
    });
  }

  return { attach, virtualPosition, wheelNotches, sidewaysNotches, driverButtons };
})();
if (typeof module !== 'undefined') module.exports = QuilloryPointer;
