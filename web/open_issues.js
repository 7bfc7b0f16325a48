// The way in for a person's own issues: the "Open issues…" control (files or a ZIP,
// or a folder) and a drop anywhere on the page. Only this hook is in the page's first
// bytes; the reading (own_files.js) is fetched when something is opened. The reader
// then starts again on those issues alone.
var QuilloryOpenIssues = (function () {
  'use strict';

  let reading = null;   // own_files.js, once asked for

  function ownFiles() {
    reading = reading || new Promise((resolve, reject) => {
      const script = document.createElement('script');
      script.src = 'own_files.js';
      script.onload = () => resolve(window.QuilloryOwnFiles);
      script.onerror = () => { reading = null; reject(new Error('own_files.js could not be loaded')); };
      document.head.appendChild(script);
    });
    return reading;
  }

  // start(files): a reader on [name, bytes] pairs; say(text): the page's status line.
  function attach({ start, say, canvas }) {
    const control = document.getElementById('open');
    if (!control) return;
    const button = control.querySelector('#open-button');
    const choices = control.querySelector('#open-choices');
    const told = control.querySelector('#open-said');
    const inputs = { files: control.querySelector('#open-files'), folder: control.querySelector('#open-folder') };

    function tell(text) {
      told.textContent = text;
      told.hidden = !text;
      say(text);
    }

    function showChoices(shown) {
      choices.hidden = !shown;
      button.setAttribute('aria-expanded', String(shown));
    }

    async function open(items) {
      tell('Reading the issues …');
      try {
        const own = await ownFiles();
        const { files, problems } = await own.chooseIssues(await items(own));
        if (!files.length) {
          tell(['No issue files (QEX-1.TXT to QEX-22.TXT) in what was opened.', ...problems].join(' '));
          return;
        }
        tell([`${files.length} of your issues opened.`, ...problems].join(' '));
        start(files);
        canvas.focus();
      } catch (error) {
        tell(`Could not be read: ${error.message}.`);
      }
    }

    button.addEventListener('click', () => showChoices(choices.hidden));
    for (const [which, input] of Object.entries(inputs)) {
      choices.querySelector(`[data-open="${which}"]`).addEventListener('click', () => {
        showChoices(false);
        input.value = '';
        input.click();
      });
      input.addEventListener('change', () => {
        const files = Array.from(input.files);
        if (files.length) open((own) => own.fromFiles(files));
      });
    }

    const carriesFiles = (e) => e.dataTransfer && Array.from(e.dataTransfer.types).includes('Files');
    document.addEventListener('dragover', (e) => {
      if (!carriesFiles(e)) return;
      e.preventDefault();
      e.dataTransfer.dropEffect = 'copy';
    });
    document.addEventListener('drop', (e) => {
      if (!carriesFiles(e)) return;
      e.preventDefault();
      // A drop's entries can be had only while its event lasts.
      const items = Array.from(e.dataTransfer.items || []);
      const entries = items.map((item) => item.webkitGetAsEntry && item.webkitGetAsEntry()).filter(Boolean);
      const files = Array.from(e.dataTransfer.files);
      open((own) => (entries.length === items.length && entries.length ? own.fromEntries(entries) : own.fromFiles(files)));
    });
  }

  return { attach };
})();
