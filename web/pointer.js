// The mouse and touch screen as a PC mouse driver sees them. The driver counts in
// virtual pixels, 8 to a cell both ways (640 by 200 on the 80 by 25 screen); the canvas
// has 8 by 16 pixels a cell, so a canvas row of pixels is half a virtual one.
var QuilloryPointer = (function () {
  'use strict';

  const UP = 0x4800, DOWN = 0x5000, LEFT = 0x4B00, RIGHT = 0x4D00;
  const WHEEL_NOTCH = 100;       // pixels of wheel movement one notch stands for
  // CSS pixels a finger may wander and still tap; a finger still for STILL_MS is a
  // button held down, not a swipe; held SELECT_AFTER_MS and then drawn along, it
  // selects text.
  const TAP_SLOP = 10, STILL_MS = 150, SELECT_AFTER_MS = 500;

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
    // Ctrl with the wheel, and a trackpad's pinch (which the browser sends as that),
    // zoom the page: only a plain wheel is the reader's.
    canvas.addEventListener('wheel', (e) => {
      if (e.ctrlKey || e.shiftKey) return;  // the browser's zoom; sideways, below
      e.preventDefault();
      for (const key of wheelNotches(state, e.deltaY, e.deltaMode)) post('key', key);
    }, { passive: false });
    // Shift with the wheel over the screen moves the viewer sideways. While Shift is held
    // the screen's text layer takes the mouse, so the wheel is heard wherever it lands
    // and kept when it lands on the canvas's box.
    document.addEventListener('wheel', (e) => {
      if (!e.shiftKey || e.ctrlKey) return;
      const box = canvas.getBoundingClientRect();
      if (e.clientX < box.left || e.clientX >= box.right || e.clientY < box.top || e.clientY >= box.bottom) return;
      e.preventDefault();
      for (const key of sidewaysNotches(state, e.deltaX, e.deltaY, e.deltaMode)) post('key', key);
    }, { passive: false });

    // Touch: a finger is the left button. A quick tap is a click where the finger was;
    // a finger kept still is the button held there from then on, so a still finger
    // does what a still button does (opens an entry after half a second, scrolls on an
    // arrow), and let go it is released. A finger that moves before it is still is a
    // vertical swipe, one line for each cell height it travels; held half a second
    // and then drawn along, it selects text instead. It is never the right button:
    // going back is the strip's Esc or the phone's Back. Two fingers are the
    // browser's: pinch zoom and panning stay possible.
    const clearHold = (s) => { if (s && s.hold) timers.clearTimeout(s.hold); };
    const touchAt = (x, y) => virtualPosition(x, y, canvas.getBoundingClientRect());
    function release(s) {
      if (!s.pressed) return;
      s.pressed = false;
      post('mouse', 0, ...touchAt(s.lastX, s.lastY));
    }
    canvas.addEventListener('touchstart', (e) => {
      const old = state.touch;
      clearHold(old);
      state.touch = null;
      if (old) release(old);
      if (e.touches.length !== 1) return;
      e.preventDefault();
      const t = e.touches[0];
      const s = state.touch = { x: t.clientX, y: t.clientY, lastX: t.clientX, lastY: t.clientY, at: e.timeStamp,
                                swiped: false, pressed: false, selecting: false, hold: 0 };
      s.hold = timers.setTimeout(() => {
        s.hold = 0;
        if (s.swiped || state.touch !== s) return;
        s.pressed = true;
        post('mouse', 1, ...touchAt(s.x, s.y));
      }, STILL_MS);
    }, { passive: false });
    canvas.addEventListener('touchmove', (e) => {
      const s = state.touch;
      if (!s || e.touches.length !== 1) return;
      e.preventDefault();
      const t = e.touches[0];
      const moved = Math.abs(t.clientY - s.y) > TAP_SLOP || Math.abs(t.clientX - s.x) > TAP_SLOP;
      if (s.pressed || s.selecting) {
        if (!moved && !s.selecting) return;
        if (select && (s.selecting || e.timeStamp - s.at >= SELECT_AFTER_MS)) {
          // Released where it was held: the reader sees a press that ended there.
          release(s);
          s.selecting = true;
          select(s.x, s.y, t.clientX, t.clientY);
          return;
        }
        // Drawn along while held: the button follows, as a mouse dragged.
        [s.lastX, s.lastY] = [t.clientX, t.clientY];
        post('mouse', 1, ...touchAt(t.clientX, t.clientY));
        return;
      }
      if (moved) {
        s.swiped = true;
        clearHold(s);
      }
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
      if (s.pressed) {
        release(s);
        return;
      }
      if (s.swiped || s.selecting) return;
      const [x, y] = touchAt(s.x, s.y);
      post('mouse', 1, x, y);
      post('mouse', 0, x, y);
    }, { passive: false });
    canvas.addEventListener('touchcancel', () => {
      const s = state.touch;
      clearHold(s);
      state.touch = null;
      if (s) release(s);
    });
  }

  return { attach, virtualPosition, wheelNotches, sidewaysNotches, driverButtons };
})();
if (typeof module !== 'undefined') module.exports = QuilloryPointer;
