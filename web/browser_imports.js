// The imports of browser_imports.h: each hands bytes to the worker's
// Module.browser, which holds the browser's File objects and the frame file.
mergeInto(LibraryManager.library, {
  varnolux_read: function (slot, offset, bytes, length) {
    return Module.browser.read(slot, offset, HEAPU8.subarray(bytes, bytes + length));
  },
  varnolux_size: function (slot) {
    return Module.browser.size(slot);
  },
  varnolux_write: function (bytes, length) {
    Module.browser.write(HEAPU8.subarray(bytes, bytes + length));
  },
  varnolux_answer: function (kind, text, length) {
    Module.browser.answer(kind, HEAPU8.slice(text, text + length));
  },
});
