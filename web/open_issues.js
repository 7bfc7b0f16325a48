// The way in for a person's own issues: the "Open issues…" button and a drop anywhere
// on the page. Only this hook is in the page's first bytes; the button's choices and
// the reading (own_files.js) are fetched the first time either is used.
var QuilloryOpenIssues = (function () {
  'use strict';

  let reading = null;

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

  // page: { start(files), say(text), canvas }, what own_files.js needs of the reader.
  function attach(page) {
    const button = document.getElementById('open-button');
    if (!button) return;
    const use = (act) => ownFiles().then(act, (error) => page.say(error.message));
    // Keys pressed on the control are its own (Enter and Space press its buttons), not
    // the reader's; Esc closes it and gives the keys back to the reader.
    button.parentElement.addEventListener('keydown', (e) => {
      e.stopPropagation();
      if (e.key !== 'Escape') return;
      page.canvas.focus();
      if (reading) use((own) => own.hideChoices());
    });
    button.addEventListener('click', () => use((own) => own.toggleChoices(button, page)));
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
      use((own) => own.openDropped(entries.length === items.length ? entries : [], files, page));
    });
  }

  return { attach };
})();
