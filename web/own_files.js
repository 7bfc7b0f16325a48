// Issues a person opens in the page: loose files, a folder, or a ZIP, all read here
// and nothing uploaded; and the "Open issues…" button's choices. Loaded only when the
// button or a drop is first used (open_issues.js), so the page's first screen costs
// nothing more. A ZIP is read in place through Blob.slice:
// its directory, then only the issues' entries, inflated by the browser's own
// DecompressionStream.
//
// What is taken: the files named QEX-1.TXT to QEX-22.TXT in any case nearest the top
// of what was opened (in the first folder, by name, where several at that depth hold
// some), the exact name before another case. Each is read to 64 MiB, as the reader
// reads a file; links and encrypted entries are left out, and said.
var QuilloryOwnFiles = (function () {
  'use strict';

  const ISSUE = /^qex-([1-9]|1[0-9]|2[0-2])\.txt$/i;
  const MAX_READ = 64 * 1024 * 1024;
  const DEEPEST = 3;            // folders below what was dropped that are looked in
  const MOST_ENTRIES = 20000;   // of a dropped folder's tree, or of a ZIP's directory

  const parts = (path) => path.split(/[\\/]+/).filter((p) => p && p !== '.');

  // ---- Choosing the issues --------------------------------------------------------

  // items: { path, read(): Promise<Uint8Array>, problem? }. Returns { files: [[name,
  // bytes]], problems: [text] }, the files under their exact names.
  async function chooseIssues(items) {
    const candidates = [];
    for (const item of items) {
      const p = parts(item.path);
      if (p.includes('..') || !p.length) continue;
      const match = ISSUE.exec(p[p.length - 1]);
      if (match) candidates.push({ ...item, depth: p.length, folder: p.slice(0, -1).join('/'), name: p[p.length - 1], issue: Number(match[1]) });
    }
    const problems = [];
    if (!candidates.length) return { files: [], problems };
    const depth = Math.min(...candidates.map((c) => c.depth));
    const folder = candidates.filter((c) => c.depth === depth).map((c) => c.folder).sort()[0];
    const files = [];
    for (let issue = 1; issue <= 22; issue++) {
      const named = candidates.filter((c) => c.depth === depth && c.folder === folder && c.issue === issue);
      if (!named.length) continue;
      const exact = `QEX-${issue}.TXT`;
      const chosen = named.find((c) => c.name === exact) || named.sort((a, b) => (a.name < b.name ? -1 : 1))[0];
      if (chosen.problem) {
        problems.push(`${chosen.name}: ${chosen.problem}, left out`);
        continue;
      }
      try {
        files.push([exact, await chosen.read()]);
      } catch (error) {
        problems.push(`${chosen.name}: ${error.message}, left out`);
      }
    }
    return { files, problems };
  }

  // ---- Loose files and folders ----------------------------------------------------

  const fileItem = (file, path) => ({ path, read: async () => new Uint8Array(await file.slice(0, MAX_READ).arrayBuffer()) });

  const isZip = (name) => /\.zip$/i.test(name);

  // Files from an input: a folder's come with their path below the chosen folder's name.
  async function fromFiles(files) {
    const items = [];
    for (const file of files) {
      const path = parts(file.webkitRelativePath || file.name).slice(file.webkitRelativePath ? 1 : 0).join('/');
      items.push(...(isZip(file.name) ? await fromZip(file, path) : [fileItem(file, path)]));
    }
    return items;
  }

  // Entries of a drop (FileSystemEntry): a dropped folder's issues are at its top.
  async function fromEntries(entries) {
    const items = [];
    let seen = 0;
    async function walk(entry, path, depth) {
      if (++seen > MOST_ENTRIES) return;
      if (entry.isFile) {
        const file = await new Promise((resolve, reject) => entry.file(resolve, reject));
        items.push(...(isZip(entry.name) ? await fromZip(file, path) : [fileItem(file, path)]));
      } else if (entry.isDirectory && depth <= DEEPEST) {
        const reader = entry.createReader();
        for (;;) {
          const batch = await new Promise((resolve, reject) => reader.readEntries(resolve, reject));
          if (!batch.length || seen > MOST_ENTRIES) break;
          for (const child of batch) await walk(child, path ? `${path}/${child.name}` : child.name, depth + 1);
        }
      }
    }
    for (const entry of entries) await walk(entry, entry.isDirectory ? '' : entry.name, 0);
    return items;
  }

  // ---- ZIP ------------------------------------------------------------------------

  const CRC_TABLE = Array.from({ length: 256 }, (_, n) => {
    let c = n;
    for (let k = 0; k < 8; k++) c = c & 1 ? 0xEDB88320 ^ (c >>> 1) : c >>> 1;
    return c >>> 0;
  });
  function crc32(bytes) {
    let c = 0xFFFFFFFF;
    for (let i = 0; i < bytes.length; i++) c = CRC_TABLE[(c ^ bytes[i]) & 0xFF] ^ (c >>> 8);
    return (c ^ 0xFFFFFFFF) >>> 0;
  }

  async function bytesOf(blob, from, length) {
    return new DataView(await blob.slice(from, from + length).arrayBuffer());
  }

  // The end-of-directory record, and ZIP64's where the sizes overflowed.
  async function directoryOf(blob) {
    const tailFrom = Math.max(0, blob.size - 65557);
    const tail = await bytesOf(blob, tailFrom, blob.size - tailFrom);
    let at = -1;
    for (let i = tail.byteLength - 22; i >= 0; i--) {
      if (tail.getUint32(i, true) === 0x06054B50) { at = i; break; }
    }
    if (at < 0) throw new Error('not a ZIP, or one cut short');
    let count = tail.getUint16(at + 10, true), size = tail.getUint32(at + 12, true), offset = tail.getUint32(at + 16, true);
    if ((count === 0xFFFF || size === 0xFFFFFFFF || offset === 0xFFFFFFFF) && at >= 20 &&
        tail.getUint32(at - 20, true) === 0x07064B50) {
      const record = await bytesOf(blob, Number(tail.getBigUint64(at - 12, true)), 56);
      if (record.getUint32(0, true) !== 0x06064B50) throw new Error('its ZIP64 directory is damaged');
      count = Number(record.getBigUint64(32, true));
      size = Number(record.getBigUint64(40, true));
      offset = Number(record.getBigUint64(48, true));
    }
    if (count > MOST_ENTRIES || offset + size > blob.size) throw new Error('its directory is damaged or too large');
    return { view: await bytesOf(blob, offset, size), count };
  }

  // The sizes and offset a ZIP64 extra field holds for those that overflowed.
  function zip64(view, at, length, fields) {
    for (let p = at; p + 4 <= at + length;) {
      const id = view.getUint16(p, true), size = view.getUint16(p + 2, true);
      if (id === 1) {
        let q = p + 4;
        for (const key of ['size', 'packed', 'offset']) {
          if (fields[key] === 0xFFFFFFFF && q + 8 <= p + 4 + size) {
            fields[key] = Number(view.getBigUint64(q, true));
            q += 8;
          }
        }
      }
      p += 4 + size;
    }
  }

  async function inflated(blob, method) {
    if (method === 0) return new Uint8Array(await blob.slice(0, MAX_READ).arrayBuffer());
    const reader = blob.stream().pipeThrough(new DecompressionStream('deflate-raw')).getReader();
    const chunks = [];
    let total = 0;
    while (total < MAX_READ) {
      const { done, value } = await reader.read();
      if (done) break;
      const kept = value.subarray(0, MAX_READ - total);
      chunks.push(kept);
      total += kept.length;
    }
    if (total >= MAX_READ) reader.cancel().catch(() => {});
    const bytes = new Uint8Array(total);
    let at = 0;
    for (const chunk of chunks) { bytes.set(chunk, at); at += chunk.length; }
    return bytes;
  }

  // A ZIP's entries as items under `path`, the ZIP's own name as their folder.
  async function fromZip(blob, path) {
    const { view, count } = await directoryOf(blob);
    const decoder = new TextDecoder('latin1');
    const items = [];
    for (let i = 0, at = 0; i < count; i++) {
      if (at + 46 > view.byteLength || view.getUint32(at, true) !== 0x02014B50) throw new Error('its directory is damaged');
      const flags = view.getUint16(at + 8, true), method = view.getUint16(at + 10, true);
      const fields = { crc: view.getUint32(at + 16, true), packed: view.getUint32(at + 20, true),
                       size: view.getUint32(at + 24, true), offset: view.getUint32(at + 42, true) };
      const nameLength = view.getUint16(at + 28, true), extraLength = view.getUint16(at + 30, true);
      const commentLength = view.getUint16(at + 32, true), mode = view.getUint32(at + 38, true) >>> 16;
      const name = decoder.decode(new Uint8Array(view.buffer, view.byteOffset + at + 46, Math.min(nameLength, view.byteLength - at - 46)));
      zip64(view, at + 46 + nameLength, extraLength, fields);
      at += 46 + nameLength + extraLength + commentLength;
      const item = { path: `${path}/${name}` };
      if ((mode & 0xF000) === 0xA000) item.problem = 'a link in the ZIP';
      else if (flags & 1) item.problem = 'encrypted in the ZIP';
      else if (method !== 0 && method !== 8) item.problem = 'compressed in a way the page cannot read';
      item.read = async () => {
        const local = await bytesOf(blob, fields.offset, 30);
        if (local.byteLength < 30 || local.getUint32(0, true) !== 0x04034B50) throw new Error('damaged in the ZIP');
        const from = fields.offset + 30 + local.getUint16(26, true) + local.getUint16(28, true);
        let bytes;
        try {
          bytes = await inflated(blob.slice(from, from + fields.packed), method);
        } catch {
          throw new Error('damaged in the ZIP');
        }
        if (bytes.length < MAX_READ && (bytes.length !== fields.size || crc32(bytes) !== fields.crc)) throw new Error('damaged in the ZIP');
        return bytes;
      };
      items.push(item);
    }
    return items;
  }

  // ---- The control ----------------------------------------------------------------

  const STYLE = `
    #open-choices { display: flex; flex-direction: column; align-items: stretch; }
    #open-choices[hidden], #open-said[hidden] { display: none; }
    #open #open-choices button { background: #AAAAAA; text-align: left; }
    #open button:focus-visible { outline: 2px solid #FFFF55; }
    #open-said { margin: 0; padding: 3px 8px; max-width: 40ch; background: #000; color: #FFFF55; }`;

  let made = null;   // the choices, the inputs and the line that tells, once made

  function controlParts(button, page) {
    if (made) return made;
    const make = (tag, props) => Object.assign(document.createElement(tag), props);
    document.head.appendChild(make('style', { textContent: STYLE }));
    const choices = make('div', { id: 'open-choices', hidden: true });
    const said = make('p', { id: 'open-said', hidden: true });
    said.setAttribute('role', 'status');
    button.setAttribute('aria-controls', 'open-choices');
    const inputs = {
      files: make('input', { id: 'open-files', type: 'file', multiple: true, hidden: true }),
      folder: make('input', { id: 'open-folder', type: 'file', webkitdirectory: true, hidden: true }),
    };
    for (const [which, label] of [['files', 'Files or a ZIP…'], ['folder', 'A folder…']]) {
      const choice = make('button', { type: 'button', textContent: label });
      choice.dataset.open = which;
      choice.addEventListener('click', () => {
        showChoices(false);
        inputs[which].value = '';
        inputs[which].click();
      });
      choices.appendChild(choice);
      inputs[which].addEventListener('change', () => {
        const files = Array.from(inputs[which].files);
        if (files.length) open(() => fromFiles(files), page);
      });
    }
    button.after(choices, said, inputs.files, inputs.folder);
    function showChoices(shown) {
      choices.hidden = !shown;
      button.setAttribute('aria-expanded', String(shown));
    }
    made = { choices, said, showChoices };
    return made;
  }

  function toggleChoices(button, page) {
    const { choices, showChoices } = controlParts(button, page);
    showChoices(choices.hidden);
  }

  function hideChoices() {
    if (made) made.showChoices(false);
  }

  function tell(text, page) {
    const { said } = controlParts(document.getElementById('open-button'), page);
    said.textContent = text;
    said.hidden = !text;
    page.say(text);
  }

  // Reads what was opened and starts the reader on its issues, or says why not.
  async function open(items, page) {
    tell('Reading the issues …', page);
    try {
      const { files, problems } = await chooseIssues(await items());
      if (!files.length) {
        tell(['No issue files (QEX-1.TXT to QEX-22.TXT) in what was opened.', ...problems].join(' '), page);
        return;
      }
      tell([`${files.length} of your issues opened.`, ...problems].join(' '), page);
      page.start(files);
      page.canvas.focus();
    } catch (error) {
      tell(`Could not be read: ${error.message}.`, page);
    }
  }

  const openDropped = (entries, files, page) => open(() => (entries.length ? fromEntries(entries) : fromFiles(files)), page);

  return { chooseIssues, fromFiles, fromEntries, fromZip, crc32, toggleChoices, hideChoices, openDropped, MAX_READ };
})();
if (typeof module !== 'undefined') module.exports = QuilloryOwnFiles;
