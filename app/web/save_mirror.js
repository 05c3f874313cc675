// The save folder of the browser build, linked in front of the program (--pre-js). The folder
// is read back from IndexedDB before main runs, and mirrored to it after every commit:
// one mirror at a time, a value committed while one runs is covered by the next. A value is
// in IndexedDB once a mirror that started after its commit has completed: `completed` has
// reached the `requested` count seen after the commit (pinfall.savedLevel() in the page).
var Module = typeof Module != 'undefined' ? Module : {};
Module.pfSave = {
  folder: '/save',
  requested: 0,
  completed: 0,
  running: false,
  failures: 0,
  request: function () {
    this.requested++;
    this.pump();
  },
  pump: function () {
    if (this.running || this.completed >= this.requested) return;
    var save = this;
    var target = this.requested;
    this.running = true;
    FS.syncfs(false, function (err) {
      save.running = false;
      if (err) {
        save.failures++;
        console.error('pinfall: the save could not be written to IndexedDB: ' + err);
        return;  // the next saved value tries again
      }
      save.completed = target;
      save.pump();
    });
  },
};
Module.preRun = Module.preRun || [];
Module.preRun.push(function () {
  var save = Module.pfSave;
  FS.mkdir(save.folder);
  FS.mount(IDBFS, {}, save.folder);
  addRunDependency('pinfall-save');
  FS.syncfs(true, function (err) {
    if (err) console.error('pinfall: the save could not be read from IndexedDB: ' + err);
    removeRunDependency('pinfall-save');
  });
});
